// The main window's controls, built in one place: their layout, keys and
// connections to the commands.
#include <QComboBox>
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/Controls.h"
#include "ui/CountJob.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/RXSpin.h"
#include "ui/RecentFiles.h"
#include "ui/ReportModel.h"
#include "ui/Relister.h"
#include "ui/Unit1.h"
#include "ui/WordFinder.h"
#include "ui/WordListView.h"

// The controls in layouts: the options and commands in a column on the left
// as wide as their texts need (176 pixels at the least), the find field, the
// list and the summary taking the rest. The window starts at 434 x 415, or
// larger where the fonts need it, and grows as the user likes.
void TForm1::CreateControls() {
  RGr1 = new TRadioGroup(QStringLiteral(" Показать слова: "),
                         {QStringLiteral("Русские "), QStringLiteral("Английские"),
                          QStringLiteral("Русские и Английские")},
                         this);
  RGr1->SetItemIndex(2);
  QWidget* phraseChoice = CreatePhraseChoice();
  Chk_Yo = new QCheckBox(QStringLiteral("е и ё — одна буква"), this);
  Chk_Yo->setToolTip(QStringLiteral("Считать «ещё» и «еще» одним словом"));
  // Word forms as one word, and stop words left out: each with a list of the user's own.
  QWidget* lemmaRow = ListOptionRow(QStringLiteral("Объединять формы слова"), QStringLiteral("Свой список форм…"),
                                    Chk_Lemmas, But_LemmaList, chooseLemmaList1, dropLemmaList1);
  QWidget* stopRow = ListOptionRow(QStringLiteral("Без служебных слов"), QStringLiteral("Свой список служебных слов…"),
                                   Chk_Stop, But_StopList, chooseStopList1, dropStopList1);

  GBox = new QGroupBox(this);
  const auto label = [this](const QString& text) { return new QLabel(text, GBox); };
  Lab_Min = label(QStringLiteral("Длинее"));
  Lab_MinUnit = label(QStringLiteral("символов"));
  Lab_Max = label(QStringLiteral("Короче"));
  Lab_MaxUnit = label(QStringLiteral("символов"));
  Lab_Rep = label(QStringLiteral("Повтор-ся более"));
  Lab_RepUnit = label(QStringLiteral("раз"));
  Lab1 = label(QStringLiteral("0 - показать все слова"));
  RSpin_Min = new TRxSpinEdit(GBox);
  RSpin_Max = new TRxSpinEdit(GBox);
  RSpin_Rep = new TRxSpinEdit(GBox);
  // A row a limit: its text, its field, its unit, each row as wide as it needs.
  auto* limits = new QVBoxLayout(GBox);
  limits->setContentsMargins(8, 2, 4, 3);
  limits->setSpacing(2);
  const std::tuple<QLabel*, TRxSpinEdit*, QLabel*> rows[] = {
      {Lab_Min, RSpin_Min, Lab_MinUnit}, {Lab_Max, RSpin_Max, Lab_MaxUnit}, {Lab_Rep, RSpin_Rep, Lab_RepUnit}};
  for (const auto& [before, field, after] : rows) {
    field->setFixedSize(50, 21);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(before);
    row->addWidget(field);
    row->addWidget(after);
    row->addStretch(1);
    limits->addLayout(row);
  }
  limits->addWidget(Lab1);
  RSpin_Min->SetValue(2);
  RSpin_Max->SetValue(15);
  RSpin_Rep->SetValue(2);

  RGr2 = new TRadioGroup(QString(),
                         {QStringLiteral("Сортировать по алфавиту"), QStringLiteral("Сортировать по количеству"),
                          QStringLiteral("Без сортировки")},
                         this);
  RGr2->SetItemIndex(2);

  SBut_Open = CommandButton(GBox_Open, QStringLiteral("Открыть файл  (F3)"), QStyle::SP_DialogOpenButton);
  SBut_Paste = CommandButton(GBox_Paste, QStringLiteral("Вставить из буфера  (F4)"), QStyle::SP_FileDialogContentsView);
  SBut_Save = CommandButton(GBox_Save, QStringLiteral("Сохранить отчет (F2)"), QStyle::SP_DialogSaveButton);
  SBut_Help = CommandButton(GBox_Help, QStringLiteral("Помощь  (F1)"), QStyle::SP_DialogHelpButton);
  SBut_Close = CommandButton(GBox_Close, QStringLiteral("Выход из программы  (F5)"), QStyle::SP_DialogCloseButton);

  auto* left = new QVBoxLayout;
  left->setSpacing(0);
  for (QWidget* control : std::initializer_list<QWidget*>{RGr1, phraseChoice, Chk_Yo, lemmaRow, stopRow, GBox, RGr2, GBox_Open, GBox_Paste,
                                                          GBox_Save, GBox_Help, GBox_Close}) {
    left->addWidget(control);
  }
  // The box under the language's round marks.
  Chk_Yo->setStyleSheet(QStringLiteral("QCheckBox { margin-left: 9px; margin-top: 2px; margin-bottom: 2px; }"));
  left->addStretch(1);
  left->addSpacerItem(new QSpacerItem(176, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));  // at least 176 wide

  Edit_Find = new QLineEdit(this);
  Edit_Find->setPlaceholderText(QStringLiteral("Найти слово (Ctrl+F)"));
  Edit_Find->setClearButtonEnabled(true);
  auto* clearFind = new QAction(Edit_Find);
  clearFind->setShortcut(Qt::Key_Escape);
  clearFind->setShortcutContext(Qt::WidgetShortcut);
  connect(clearFind, &QAction::triggered, Edit_Find, &QLineEdit::clear);
  Edit_Find->addAction(clearFind);

  reportModel_ = new ReportModel(this);
  countJob_ = new CountJob(this);
  connect(countJob_, &CountJob::Finished, this, &TForm1::PreobrDone);
  finder_ = new WordFinder(reportModel_, this);
  LBox = new WordListView(reportModel_, this);
  LBox->setFont(FixedPitchFont(13));
  LBox->horizontalHeader()->setFont(font());  // files' names, in the window's letters
  LBox->setStyleSheet(
      QStringLiteral("QTableView { background-color: #E0E0E0; alternate-background-color: #D4D4D4; }"));

  Bev_Count = new QFrame(this);
  Bev_Count->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Lab_Count = new QLabel(QStringLiteral("Всего слов - 2500, из них показано - 500"), Bev_Count);
  Lab_Count->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Lab_Count->setMinimumWidth(1);  // a long summary wraps rather than widen the window
  Lab_Count->setWordWrap(true);
  auto* summary = new QHBoxLayout(Bev_Count);
  summary->setContentsMargins(7, 1, 7, 0);
  Bev_Count->setMinimumHeight(17);
  summary->addWidget(Lab_Count);
  Lab_Note = new QLabel(this);
  Lab_Note->setWordWrap(true);
  Lab_Note->setContentsMargins(7, 1, 7, 0);
  Lab_Note->hide();

  auto* right = new QVBoxLayout;
  right->setSpacing(0);
  right->addWidget(Edit_Find);
  right->addSpacing(3);
  right->addWidget(LBox, 1);
  right->addWidget(Bev_Count);
  right->addWidget(Lab_Note);

  // The menu bar over the controls and the list, the status bar under them.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* window = new QHBoxLayout;
  window->setContentsMargins(8, 8, 10, 9);
  window->setSpacing(4);
  window->addLayout(left);
  window->addLayout(right, 1);
  outer->addLayout(window, 1);
  StatusBar = new QStatusBar(this);
  Lab_Source = new QLabel(StatusBar);
  Lab_Source->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Lab_Source->setContentsMargins(6, 0, 0, 0);
  StatusBar->addWidget(Lab_Source, 1);
  outer->addWidget(StatusBar);
  // The list is at least as wide as it is in the window's first size.
  LBox->setMinimumWidth(232);

  CreateMenus(outer);
  // Shift+F3 is in the menu too: the Open button's and the summary's context menus.
  for (QWidget* place : std::initializer_list<QWidget*>{SBut_Open, Bev_Count}) {
    place->addAction(openEncoding1);
    place->setContextMenuPolicy(Qt::ActionsContextMenu);
  }
  connect(openEncoding1, &QAction::triggered, this, [this] { RunCommand([this] { OpenInEncodingClick(); }); });
  // The list's rows open where their words occur.
  where1 = new QAction(QStringLiteral("Где встречается"), LBox);
  where1->setObjectName(QStringLiteral("where1"));
  LBox->addAction(where1);
  connect(where1, &QAction::triggered, this, [this] { RunCommand([this] { ShowConcordance(); }); });
  connect(LBox, &QAbstractItemView::activated, where1, &QAction::trigger);
  connect(Edit_Find, &QLineEdit::textChanged, this, &TForm1::FindTyped);
  // From the find field: Down into the words found, Enter to where the first occurs.
  auto* intoList = new QAction(Edit_Find);
  intoList->setShortcut(Qt::Key_Down);
  intoList->setShortcutContext(Qt::WidgetShortcut);
  connect(intoList, &QAction::triggered, this, &TForm1::FoundRowChosen);
  Edit_Find->addAction(intoList);
  connect(Edit_Find, &QLineEdit::returnPressed, this, [this] {
    FoundRowChosen();
    if (LBox->currentIndex().isValid()) where1->trigger();
  });
  connect(finder_, &WordFinder::Shown, this, &TForm1::ShowSummary);
  relister_ = new Relister(this);
  connect(relister_, &Relister::Relisted, this, [this] {
    // Else a list of words made before phrases were chosen.
    if (PhraseLength() == 0) ShowReport(relister_->TakeReport(), relister_->ListedColumns());
  });
  // The list could not be made (the program's lemma lists missing, say): said, and word forms let go.
  connect(relister_, &Relister::Failed, this, [this](const QString& reason) {
    dialogs_.Error(this, ErrorReportText(reason));
    Chk_Lemmas->setChecked(false);
  });
  // The window's own order chosen: a header's order gives way to it.
  connect(RGr2, &TRadioGroup::Chosen, LBox, [this] { LBox->ClearHeaderOrder(); });
  for (TRadioGroup* group : {RGr1, RGr2}) connect(group, &TRadioGroup::Chosen, this, &TForm1::OptionsChanged);
  connect(Chk_Yo, &QCheckBox::toggled, this, &TForm1::OptionsChanged);
  connect(Chk_Lemmas, &QCheckBox::toggled, this, &TForm1::OptionsChanged);
  connect(chooseLemmaList1, &QAction::triggered, this, [this] { RunCommand([this] { ChooseLemmaList(); }); });
  connect(dropLemmaList1, &QAction::triggered, this, [this] { RunCommand([this] { DropLemmaList(); }); });
  connect(Chk_Stop, &QCheckBox::toggled, this, [this] { RunCommand([this] { UseStopWords(); }); });
  connect(chooseStopList1, &QAction::triggered, this, [this] { RunCommand([this] { ChooseStopList(); }); });
  connect(dropStopList1, &QAction::triggered, this, [this] { RunCommand([this] { DropStopList(); }); });
  for (TRxSpinEdit* field : {RSpin_Min, RSpin_Max, RSpin_Rep}) {
    connect(field, &TRxSpinEdit::Edited, this, &TForm1::OptionsChanged);
  }

  ConnectCommand(SBut_Open, open1, &TForm1::SBut_OpenClick);
  ConnectCommand(SBut_Save, save1, &TForm1::SBut_SaveClick);
  ConnectCommand(SBut_Paste, paste1, &TForm1::SBut_PasteClick);
  ConnectCommand(SBut_Help, help1, &TForm1::SBut_HelpClick);
  ConnectCommand(SBut_Close, close1, &TForm1::SBut_CloseClick);

  // Tab: the language, the three fields, the order, the find field, the
  // list; each group is entered by its checked item (the others are out of
  // the chain).
  QWidget* const chain[] = {RGr1->Item(0), RGr1->Item(1), RGr1->Item(2), Cmb_Phrases, Chk_Yo,       Chk_Lemmas,
                            But_LemmaList, Chk_Stop,      But_StopList,  RSpin_Min,     RSpin_Max,
                            RSpin_Rep,     RGr2->Item(0), RGr2->Item(1), RGr2->Item(2), Edit_Find,
                            LBox};
  for (std::size_t i = 0; i + 1 < std::size(chain); ++i) QWidget::setTabOrder(chain[i], chain[i + 1]);

  resize(QSize(434, 415).expandedTo(minimumSizeHint()));
}

// A command button in a sunken box of its own, as the group boxes that stand
// one over another show it.
TSpeedButton* TForm1::CommandButton(QFrame*& box, const QString& caption, int standardIcon) {
  box = new QFrame(this);
  box->setFrameStyle(QFrame::Box | QFrame::Sunken);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* button = new TSpeedButton(caption, style()->standardIcon(QStyle::StandardPixmap(standardIcon)), box);
  layout->addWidget(button);
  return button;
}

// A check box with «…» beside it, whose menu chooses a list of the user's
// own or lets it go.
QWidget* TForm1::ListOptionRow(const QString& caption, const QString& chooseCaption, QCheckBox*& box,
                               QToolButton*& button, QAction*& choose, QAction*& drop) {
  auto* row = new QWidget(this);
  box = new QCheckBox(caption, row);
  button = new QToolButton(row);
  button->setText(QStringLiteral("…"));
  button->setPopupMode(QToolButton::InstantPopup);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* menu = new QMenu(button);
  choose = menu->addAction(chooseCaption);
  drop = menu->addAction(QStringLiteral("Без своего списка"));
  button->setMenu(menu);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(9, 0, 0, 2);
  layout->setSpacing(2);
  layout->addWidget(box);
  layout->addWidget(button);
  layout->addStretch(1);
  return row;
}

// The menu bar: Файл, Правка, Справка, each item with the key that runs it
// anywhere in the window.
void TForm1::CreateMenus(QVBoxLayout* outer) {
  MenuBar = new QMenuBar(this);
  outer->setMenuBar(MenuBar);
  MainMenu1 = MenuBar->addMenu(QStringLiteral("&Файл"));
  open1 = CommandKey(MainMenu1, "open1", QStringLiteral("&Открыть…"), Qt::Key_F3);
  openFolder1 = CommandKey(MainMenu1, "openFolder1", QStringLiteral("Открыть &папку…"),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  connect(openFolder1, &QAction::triggered, this, [this] { RunCommand([this] { OpenFolderClick(); }); });
  openEncoding1 = CommandKey(MainMenu1, "openEncoding1", QStringLiteral("Открыть в &кодировке…"),
                             QKeySequence(Qt::SHIFT | Qt::Key_F3));
  Menu_Recent = MainMenu1->addMenu(QStringLiteral("&Недавние файлы"));
  recentFiles_ = new RecentFiles(Menu_Recent, this);
  connect(recentFiles_, &RecentFiles::Chosen, this, &TForm1::CountFileCommand);
  paste1 = CommandKey(MainMenu1, "paste1", QStringLiteral("&Вставить из буфера"), Qt::Key_F4);
  save1 = CommandKey(MainMenu1, "save1", QStringLiteral("&Сохранить…"), Qt::Key_F2);
  chart1 = CommandKey(MainMenu1, "chart1", QStringLiteral("&График…"), QKeySequence(Qt::CTRL | Qt::Key_G));
  connect(chart1, &QAction::triggered, this, [this] { RunCommand([this] { ShowChart(); }); });
  compare1 = CommandKey(MainMenu1, "compare1", QStringLiteral("Ср&авнить с…"), QKeySequence());
  connect(compare1, &QAction::triggered, this, [this] { RunCommand([this] { CompareClick(); }); });
  compareFolder1 = CommandKey(MainMenu1, "compareFolder1", QStringLiteral("Сравн&ить с папкой…"), QKeySequence());
  connect(compareFolder1, &QAction::triggered, this, [this] { RunCommand([this] { CompareFolderClick(); }); });
  MainMenu1->addSeparator();
  close1 = CommandKey(MainMenu1, "close1", QStringLiteral("В&ыход"), Qt::Key_F5);

  QMenu* edit = MenuBar->addMenu(QStringLiteral("&Правка"));
  copy1 = CommandKey(edit, "copy1", QStringLiteral("&Копировать"), QKeySequence::Copy);
  connect(copy1, &QAction::triggered, LBox, &WordListView::CopySelection);
  find1 = CommandKey(edit, "find1", QStringLiteral("&Найти"), QKeySequence::Find);
  connect(find1, &QAction::triggered, this, [this] {
    Edit_Find->setFocus(Qt::ShortcutFocusReason);
    Edit_Find->selectAll();
  });
  selectAll1 = CommandKey(edit, "selectAll1", QStringLiteral("Выделить &всё"), QKeySequence::SelectAll);
  connect(selectAll1, &QAction::triggered, LBox, &QAbstractItemView::selectAll);
  LBox->addActions({copy1, selectAll1});  // its context menu, before «Где встречается»

  QMenu* help = MenuBar->addMenu(QStringLiteral("&Справка"));
  help1 = CommandKey(help, "help1", QStringLiteral("&Помощь"), Qt::Key_F1);
  about1 = help->addAction(QStringLiteral("&О программе"));
  about1->setObjectName(QStringLiteral("about1"));
  connect(about1, &QAction::triggered, this, [this] { dialogs_.Information(this, AboutText()); });
}

QAction* TForm1::CommandKey(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key) {
  auto* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(key);
  action->setShortcutContext(Qt::WindowShortcut);
  addAction(action);
  return action;
}

void TForm1::ConnectCommand(TSpeedButton* button, QAction* key, void (TForm1::*handler)()) {
  const auto run = [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); };
  connect(button, &QAbstractButton::clicked, this, run);
  connect(key, &QAction::triggered, this, run);
}

