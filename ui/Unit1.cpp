#include "ui/Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <thread>

#include "count/wordforms.h"
#include "encoding/decode.h"
#include "settings/settings.h"
#include "ui/ConcordanceWindow.h"
#include "ui/Controls.h"
#include "ui/CountJob.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/RXSpin.h"
#include "ui/ReadingNotes.h"
#include "ui/ReportModel.h"
#include "ui/Relister.h"
#include "ui/WordFinder.h"
#include "ui/WindowPlacement.h"
#include "ui/WordListView.h"
#include "ui/X11Clipboard.h"
#include "ui/Unit2.h"

namespace {

const QString kNoFileText = QStringLiteral("Файл не содержит текста.");
const QString kNoClipboardText = QStringLiteral("Буфер обмена не содержит текста.");
const QString kNoWords = QStringLiteral("Список не содержит слов.");

class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

TForm1::TForm1(UserDialogs& dialogs, std::string iniFile, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), iniFile_(std::move(iniFile)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(kAppTitle);
  setFont(SansFont(11));
  setAcceptDrops(true);
  wordForms_ = std::make_shared<WordForms>();  // its dictionaries load only when asked
  CreateControls();
  FormCreate();
}

TForm1::~TForm1() = default;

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
  Chk_Yo = new QCheckBox(QStringLiteral("е и ё — одна буква"), this);
  Chk_Yo->setToolTip(QStringLiteral("Считать «ещё» и «еще» одним словом"));
  // Word forms as one word, and the user's own list of them.
  auto* lemmaRow = new QWidget(this);
  Chk_Lemmas = new QCheckBox(QStringLiteral("Объединять формы слова"), lemmaRow);
  But_LemmaList = new QToolButton(lemmaRow);
  But_LemmaList->setText(QStringLiteral("…"));
  But_LemmaList->setPopupMode(QToolButton::InstantPopup);
  But_LemmaList->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* lemmaMenu = new QMenu(But_LemmaList);
  chooseLemmaList1 = lemmaMenu->addAction(QStringLiteral("Свой список форм…"));
  dropLemmaList1 = lemmaMenu->addAction(QStringLiteral("Без своего списка"));
  But_LemmaList->setMenu(lemmaMenu);
  auto* lemmaLayout = new QHBoxLayout(lemmaRow);
  lemmaLayout->setContentsMargins(9, 0, 0, 2);
  lemmaLayout->setSpacing(2);
  lemmaLayout->addWidget(Chk_Lemmas);
  lemmaLayout->addWidget(But_LemmaList);
  lemmaLayout->addStretch(1);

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
  for (QWidget* control : std::initializer_list<QWidget*>{RGr1, Chk_Yo, lemmaRow, GBox, RGr2, GBox_Open, GBox_Paste,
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
  finder_ = new WordFinder(reportModel_, this);
  LBox = new WordListView(reportModel_, this);
  LBox->setFont(FixedPitchFont(13));
  LBox->setStyleSheet(QStringLiteral("QTableView { background-color: #E0E0E0; }"));

  Bev_Count = new QFrame(this);
  Bev_Count->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Lab_Count = new QLabel(QStringLiteral("Всего слов - 2500, из них показано - 500"), Bev_Count);
  Lab_Count->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Lab_Count->setMinimumWidth(1);  // a long summary is set narrower rather than widen the window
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

  auto* window = new QHBoxLayout(this);
  window->setContentsMargins(8, 8, 10, 9);
  window->setSpacing(4);
  window->addLayout(left);
  window->addLayout(right, 1);
  // The list is at least as wide as it is in the window's first size.
  LBox->setMinimumWidth(232);

  // The hidden main menu: its items exist for their keys, which act anywhere in this window.
  MainMenu1 = new QMenu(QStringLiteral("file"), this);
  open1 = CommandKey("open1", QStringLiteral("open"), Qt::Key_F3);
  save1 = CommandKey("save1", QStringLiteral("save"), Qt::Key_F2);
  paste1 = CommandKey("paste1", QStringLiteral("paste"), Qt::Key_F4);
  help1 = CommandKey("help1", QStringLiteral("help"), Qt::Key_F1);
  close1 = CommandKey("close1", QStringLiteral("close"), Qt::Key_F5);
  find1 = MainMenu1->addAction(QStringLiteral("find"));
  find1->setObjectName(QStringLiteral("find1"));
  find1->setShortcut(QKeySequence::Find);
  find1->setShortcutContext(Qt::WindowShortcut);
  addAction(find1);
  connect(find1, &QAction::triggered, this, [this] {
    Edit_Find->setFocus(Qt::ShortcutFocusReason);
    Edit_Find->selectAll();
  });
  // Shift+F3, and the Open button's and the summary's context menus.
  openEncoding1 = new QAction(QStringLiteral("Открыть в кодировке…"), this);
  openEncoding1->setObjectName(QStringLiteral("openEncoding1"));
  openEncoding1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
  openEncoding1->setShortcutContext(Qt::WindowShortcut);
  addAction(openEncoding1);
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
  connect(finder_, &WordFinder::Shown, this, &TForm1::ShowSummary);
  relister_ = new Relister(this);
  connect(relister_, &Relister::Relisted, this, [this] { ShowReport(relister_->TakeReport()); });
  for (TRadioGroup* group : {RGr1, RGr2}) connect(group, &TRadioGroup::Chosen, this, &TForm1::OptionsChanged);
  connect(Chk_Yo, &QCheckBox::toggled, this, &TForm1::OptionsChanged);
  connect(Chk_Lemmas, &QCheckBox::toggled, this, &TForm1::OptionsChanged);
  connect(chooseLemmaList1, &QAction::triggered, this, [this] { RunCommand([this] { ChooseLemmaList(); }); });
  connect(dropLemmaList1, &QAction::triggered, this, [this] { RunCommand([this] { DropLemmaList(); }); });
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
  QWidget* const chain[] = {RGr1->Item(0), RGr1->Item(1), RGr1->Item(2), Chk_Yo,        Chk_Lemmas,
                            But_LemmaList, RSpin_Min,     RSpin_Max,     RSpin_Rep,     RGr2->Item(0),
                            RGr2->Item(1), RGr2->Item(2), Edit_Find,     LBox};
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

QAction* TForm1::CommandKey(const char* name, const QString& caption, Qt::Key key) {
  auto* action = MainMenu1->addAction(caption);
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

void TForm1::RunCommand(const std::function<void()>& command) {
  // While a count runs, commands do nothing, and so nothing pressed meanwhile runs afterwards.
  if (countJob_->Running()) return;
  try {
    command();
  } catch (const std::bad_alloc&) {
    ReportError(std::runtime_error("Out of memory"));
  } catch (const std::exception& error) {
    ReportError(error);
  }
}

void TForm1::ReportError(const std::exception& error) {
  dialogs_.Error(this, ErrorReportText(QString::fromUtf8(error.what())));
}

void TForm1::FormCreate() {
  // A stored number that is not one is reported once; the options after it
  // keep their defaults and start-up goes on. So does a file that cannot be
  // read at all, such as one too large for memory.
  LoadedSettings loaded;
  try {
    loaded = LoadSettings(iniFile_);
  } catch (const std::bad_alloc&) {
    loaded = {.options = {}, .lemmaList = {}, .error = "Out of memory"};
  } catch (const std::exception& error) {
    loaded = {.options = {}, .lemmaList = {}, .error = error.what()};
  }
  const CountOptions& o = loaded.options;
  RGr1->SetItemIndex(o.Lang);
  RSpin_Min->SetValue(o.Min);
  RSpin_Max->SetValue(o.Max);
  RSpin_Rep->SetValue(o.Repeat);
  RGr2->SetItemIndex(o.Sort);
  Chk_Yo->setChecked(o.YoAsE);
  relister_->SetGrouping({wordForms_, nullptr});
  {
    const QSignalBlocker quiet(Chk_Lemmas);
    Chk_Lemmas->setChecked(o.Lemmas);
  }
  ShowLemmasAvailable();
  if (!loaded.lemmaList.empty()) {
    // A list that cannot be read is reported once the window shows, and forgotten.
    try {
      UseLemmaList(loaded.lemmaList);
    } catch (const std::exception& error) {
      QTimer::singleShot(0, this, [this, message = std::string(error.what())] {
        ReportError(std::runtime_error(message));
      });
    }
  }
  reportModel_->SetWords({});
  Lab_Count->clear();
  try {
    storedPlace_ = LoadWindowPlace(iniFile_);
  } catch (const std::exception&) {
    storedPlace_.reset();  // a file that cannot be read was reported above
  }
  RGr1->FocusItem()->setFocus();  // the focus the window starts with
  // Reported once the window is on screen, so that the box stands over it.
  if (loaded.error) {
    QTimer::singleShot(0, this, [this, error = *loaded.error] { ReportError(SettingsError(error)); });
  }
}

void TForm1::FormClose() {
  try {
    CountOptions options = GatheredOptions();
    options.Lemmas = Chk_Lemmas->isChecked();  // kept though the dictionaries are missing now
    SaveSettings(iniFile_, options, PlaceOf(*this), lemmaListPath_);
  } catch (const SettingsError& error) {
    ReportError(error);  // reported; the program still ends
  }
}

void TForm1::showEvent(QShowEvent* event) {
  // Placed once, then where the user puts it.
  if (!event->spontaneous() && !shownOnce_) PlaceOnScreen(*this, storedPlace_);
  shownOnce_ = true;
  QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  countJob_->Cancel();
  finder_->Reset();
  FormClose();
  if (Form2) Form2->close();
  event->accept();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ShowSummary();  // refitted to the label's new width
}

CountOptions TForm1::GatheredOptions() const {
  return {.Lang = RGr1->ItemIndex(),
          .Min = RSpin_Min->Value(),
          .Max = RSpin_Max->Value(),
          .Repeat = RSpin_Rep->Value(),
          .Sort = RGr2->ItemIndex(),
          .YoAsE = Chk_Yo->isChecked(),
          .Lemmas = Chk_Lemmas->isChecked() && Chk_Lemmas->isEnabled()};
}

void TForm1::Preobr(const QString& what, const TextCount& count, TextSource source, CountedSource text,
                    std::chrono::milliseconds waited) {
  const CountOptions options = GatheredOptions();
  const WordGrouping grouping = relister_->Grouping();
  std::shared_ptr<const CountedText> counted;
  CountJob::Outcome outcome;
  {
    const BusyCursor busy;
    outcome = countJob_->Run(what, [&](CountProgress& progress) -> std::optional<CountReport> {
      std::optional<CountedText> tallied = count(Relister::kEveryWord, progress);
      if (!tallied) return std::nullopt;
      counted = std::make_shared<const CountedText>(std::move(*tallied));
      return RelistedReport(*counted, options, grouping);
    }, waited);
  }
  if (outcome.cancelled) return;  // the earlier report stays, as for an empty text
  if (!outcome.report) {
    dialogs_.Information(this, source == tsFile ? kNoFileText : kNoClipboardText);
    return;
  }
  lastRead_ = counted->read;
  lastSource_ = source;
  lastText_ = std::move(text);
  relister_->Keep(std::move(counted));
  ShowReport(std::move(*outcome.report));
  if (GatheredOptions() != options) OptionsChanged();  // changed while the count ran
}

void TForm1::OptionsChanged() {
  ShowLemmasAvailable();
  if (!countJob_->Running()) relister_->Relist(GatheredOptions());
}

void TForm1::ShowLemmasAvailable() {
  const std::optional<std::string> missing = wordForms_->Missing(RGr1->ItemIndex());
  Chk_Lemmas->setEnabled(!missing);
  But_LemmaList->setEnabled(!missing);
  dropLemmaList1->setEnabled(!lemmaListPath_.empty());
  QString tip = QStringLiteral("Считать «стол», «стола» и «столу» одним словом «стол»");
  if (!lemmaListPath_.empty()) {
    tip += QStringLiteral("\nСвой список форм: %1").arg(QString::fromStdString(lemmaListPath_));
  }
  if (missing && missing->empty()) {
    tip = QStringLiteral("Эта сборка программы не умеет объединять формы слова: она собрана без Hunspell");
  } else if (missing) {
    tip = QStringLiteral("Нужны словари: установите пакет %1 (sudo apt install %1)").arg(QString::fromStdString(*missing));
  }
  Chk_Lemmas->setToolTip(tip);
  But_LemmaList->setToolTip(missing ? tip : QStringLiteral("Свой список форм слова: строки «лемма -> форма, форма»"));
  if (!missing && Chk_Lemmas->isChecked()) wordForms_->Prepare(RGr1->ItemIndex());  // ready by the time they are asked
}

void TForm1::UseLemmaList(const std::string& path) {
  auto list = std::make_shared<const LemmaList>(ReadLemmaList(path));
  lemmaListPath_ = path;
  relister_->SetGrouping({wordForms_, std::move(list)});
  ShowLemmasAvailable();
}

void TForm1::ChooseLemmaList() {
  const QString fileName = dialogs_.OpenFileName(this, QString::fromStdString(lemmaListPath_));
  if (fileName.isEmpty()) return;
  UseLemmaList(fileName.toStdString());
  Chk_Lemmas->setChecked(true);
  OptionsChanged();
}

void TForm1::DropLemmaList() {
  lemmaListPath_.clear();
  relister_->SetGrouping({wordForms_, nullptr});
  ShowLemmasAvailable();
  OptionsChanged();
}

void TForm1::ShowReport(CountReport report) {
  finder_->Reset();
  reportModel_->SetWords(std::move(report.Words), std::move(report.Forms));
  reportEncoding_ = report.Encoding;
  totalWords_ = report.TotalWords;
  shownCount_ = report.ShownCount;
  summary_ = QString::fromStdString(report.Summary);
  if (!Edit_Find->text().isEmpty()) {
    finder_->Find(Edit_Find->text());  // the words found anew in the new list
  } else {
    ShowSummary();
  }
}

void TForm1::FindTyped(const QString& text) {
  finder_->Find(text);
  ShowSummary();
}

// The summary, with the number of words found while a text is typed in the
// find field. It never loses a character: a long one is set in a narrower font.
void TForm1::ShowSummary() {
  QString summary = summary_;
  if (finder_->Active() && !summary.isEmpty()) {
    summary += finder_->Searching() ? QStringLiteral(", поиск…")
                                    : QStringLiteral(", найдено %1").arg(finder_->FoundCount());
  }
  Lab_Count->setFont(FittedFont(font(), summary, Lab_Count->width()));
  Lab_Count->setText(summary);
  const bool counted = !summary_.isEmpty();
  Bev_Count->setToolTip(counted ? EncodingNote(lastRead_, lastSource_) : QString());
  Lab_Note->setToolTip(Bev_Count->toolTip());
  const QString note = counted ? BrokenByteNote(lastRead_) : QString();
  Lab_Note->setText(note);
  Lab_Note->setVisible(!note.isEmpty());
}

void TForm1::SBut_OpenClick() { OpenChosenFile({}); }

// The file the Open dialog gives, which it offers as the last one next time.
void TForm1::OpenChosenFile(const TextEncoding& encoding) {
  const QString fileName = dialogs_.OpenFileName(this, lastOpenName_);
  if (fileName.isEmpty()) return;
  lastOpenName_ = fileName;
  OpenFile(fileName, encoding);
}

// The encoding first, then the file.
void TForm1::OpenInEncodingClick() {
  const QString name = dialogs_.EncodingName(this, OfferedEncodings());
  if (name.isEmpty()) return;
  const std::optional<TextEncoding> encoding = EncodingNamed(name.toStdString());
  if (!encoding) {
    dialogs_.Error(this, QStringLiteral("Кодировка «%1» неизвестна.").arg(name));
    return;
  }
  OpenChosenFile(*encoding);
}

void TForm1::OpenFile(const QString& fileName, const TextEncoding& encoding) {
  const std::string path = fileName.toStdString();
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  Preobr(
      QFileInfo(fileName).fileName(),
      [path, cores, encoding](const CountOptions& options, CountProgress& progress) {
        const CountReading reading{.jobs = cores, .encoding = encoding, .progress = &progress, .partSizes = {}};
        return Tally(CountSource::Files({path}), options, reading);
      },
      tsFile, CountedSource{.path = path, .encoding = encoding, .text = nullptr, .name = QFileInfo(fileName).fileName()});
}

void TForm1::SBut_PasteClick() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Another program's clipboard on X comes over on the count's thread; Qt
  // would read it on the window's. Our own is at hand either way.
  const bool apart = X11ClipboardApart() && !clipboard->ownsClipboard();
  QElapsedTimer reading;
  reading.start();
  QString own;
  if (!apart) {
    own = clipboard->text();
    // The clipboard keeps its own characters, now as its only, plain-text content.
    if (!own.isEmpty()) clipboard->setText(own);
  }
  // The decoded text is kept for a concordance; the text read apart goes back
  // on the clipboard once the count is done.
  auto kept = std::make_shared<std::string>();
  auto readApart = std::make_shared<std::string>();
  Preobr(
      QStringLiteral("Буфер обмена"),
      [own, kept, apart, readApart](const CountOptions& options, CountProgress& progress) {
        std::string utf8 = apart ? ReadX11ClipboardText(progress) : own.toStdString();
        progress.Check();
        *kept = DecodeText(utf8, {TextEncoding::Utf8, {}});
        if (apart) *readApart = std::move(utf8);
        progress.Check();
        return Tally(CountSource::Memory(*kept), options);
      },
      tsClipboard, CountedSource{.path = {}, .encoding = {}, .text = kept, .name = QStringLiteral("Буфер обмена")},
      std::chrono::milliseconds(reading.elapsed()));
  if (!readApart->empty()) clipboard->setText(QString::fromStdString(*readApart));
}

void TForm1::SBut_SaveClick() {
  if (reportModel_->Words().empty()) {
    dialogs_.Information(this, kNoWords);
    return;
  }
  ListFormat format = ListFormat::Report;
  const QString fileName = dialogs_.SaveFileName(this, lastSaveName_, format);
  if (fileName.isEmpty()) return;
  lastSaveName_ = fileName;
  const BusyCursor busy;
  if (format == ListFormat::Report) {
    WriteReportFile(fileName.toStdString(), EncodedFileBytes(reportModel_->Words(), reportEncoding_));
    return;
  }
  // The other formats as the counter writes them for the same text and options.
  CountReport report{.Words = reportModel_->Words(), .Forms = reportModel_->Forms(), .Encoding = reportEncoding_,
                     .TotalWords = totalWords_, .ShownCount = shownCount_, .Summary = summary_.toStdString()};
  WriteReportFile(fileName.toStdString(), FormattedList(std::move(report), format, reportEncoding_));
}

void TForm1::SBut_HelpClick() {
  if (!Form2) return;
  Form2->setWindowState(Form2->windowState() & ~Qt::WindowMinimized);
  Form2->show();
  Form2->raise();
  Form2->activateWindow();
}

void TForm1::SBut_CloseClick() { close(); }

void TForm1::ShowConcordance() {
  if (!lastText_.Kept()) return;
  std::vector<int> rows;
  for (const QModelIndex& index : LBox->selectionModel()->selectedRows()) rows.push_back(index.row());
  if (rows.empty() && LBox->currentIndex().isValid()) rows.push_back(LBox->currentIndex().row());
  if (rows.empty()) return;
  std::sort(rows.begin(), rows.end());
  // A lemma's row seeks each of its forms.
  std::vector<std::string> named, sought;
  QStringList notes;
  std::uint64_t listed = 0;
  for (int row : rows) {
    const std::size_t i = reportModel_->LineOf(row);
    const std::string_view word = reportModel_->Words().Word(i);
    named.emplace_back(word);
    listed += reportModel_->Words().Count(i);
    const FormCounts& forms = reportModel_->FormsOf(i);
    if (forms.empty()) sought.emplace_back(word);
    for (const auto& [form, count] : forms) sought.push_back(form);
    if (!forms.empty() && notes.size() < 3) notes << FormsNote(word, forms);
  }
  CountOptions options = GatheredOptions();
  options.Lemmas = false;
  auto* window = new ConcordanceWindow(dialogs_, lastText_, std::move(sought), QuotedWords(named),
                                       notes.join(u'\n'), listed, options, this);
  window->show();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls() && event->mimeData()->urls().first().isLocalFile()) {
    event->setDropAction(Qt::CopyAction);  // never a move, after which a file manager may delete the file
    event->accept();
    LBox->ShowDropHint(true);
  }
}

void TForm1::dragLeaveEvent(QDragLeaveEvent* event) {
  LBox->ShowDropHint(false);
  QWidget::dragLeaveEvent(event);
}

void TForm1::dropEvent(QDropEvent* event) {
  LBox->ShowDropHint(false);
  if (countJob_->Running()) return;
  const QString fileName = event->mimeData()->urls().first().toLocalFile();
  event->setDropAction(Qt::CopyAction);
  event->accept();
  CountFileCommand(fileName);
}

void TForm1::CountFileCommand(const QString& fileName) {
  RunCommand([this, fileName] { OpenFile(fileName); });
}
