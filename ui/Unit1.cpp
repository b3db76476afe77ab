#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <thread>

#include "platform/decode.h"
#include "settings/settings.h"
#include "ui/Controls.h"
#include "ui/CountJob.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/RXSpin.h"
#include "ui/ReportModel.h"
#include "ui/Unit2.h"

namespace {

const QString kNoFileText = QStringLiteral("Файл не содержит текста.");
const QString kNoClipboardText = QStringLiteral("Буфер обмена не содержит текста.");
const QString kNoWords = QStringLiteral("Список не содержит слов.");

// The number fields sit in the runs of blanks of lines 1, 3 and 6.
const QString kLab1Text = QStringLiteral(
    "Длинее                      символов\n"
    "\n"
    "Короче                       символов\n"
    "\n"
    "\n"
    "Повтор-ся более                   раз\n"
    "\n"
    "0 - показать все слова");

class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

TForm1::TForm1(UserDialogs& dialogs, std::string iniFile, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      iniFile_(std::move(iniFile)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(kAppTitle);
  setFixedSize(434, 415);
  setFont(SansFont(11));
  setAcceptDrops(true);
  CreateControls();
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
  Bev_Count = new QFrame(this);
  Bev_Count->setGeometry(192, 389, 232, 17);
  Bev_Count->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  Lab_Count = new QLabel(QStringLiteral("Всего слов - 2500, из них показано - 500"), this);
  Lab_Count->setGeometry(200, 390, 216, 16);
  Lab_Count->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  GBox_Close = CommandBox(372);
  GBox_Help = CommandBox(345);
  GBox_Save = CommandBox(318);
  GBox_Paste = CommandBox(291);

  RGr2 = new TRadioGroup(QString(),
                         {QStringLiteral("Сортировать по алфавиту"), QStringLiteral("Сортировать по количеству"),
                          QStringLiteral("Без сортировки")},
                         this);
  RGr2->setGeometry(8, 192, 176, 72);
  RGr2->SetItemIndex(2);

  reportModel_ = new ReportModel(this);
  countJob_ = new CountJob(this);
  LBox = new QListView(this);
  LBox->setGeometry(192, 13, 232, 376);
  LBox->setModel(reportModel_);
  LBox->setUniformItemSizes(true);
  LBox->setFont(FixedPitchFont(13));
  LBox->setStyleSheet(QStringLiteral("QListView { background-color: #E0E0E0; }"));
  LBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  LBox->setTextElideMode(Qt::ElideNone);
  reportModel_->SetCharWidth(QFontMetrics(LBox->font()).horizontalAdvance(QLatin1Char('0')));
  LBox->setEditTriggers(QAbstractItemView::NoEditTriggers);

  GBox = new QGroupBox(this);
  GBox->setGeometry(8, 72, 176, 128);
  Lab1 = new QLabel(kLab1Text, GBox);
  Lab1->setGeometry(8, 19, 160, 104);
  Lab1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  RSpin_Min = new TRxSpinEdit(GBox);
  RSpin_Min->setGeometry(56, 16, 50, 21);
  RSpin_Max = new TRxSpinEdit(GBox);
  RSpin_Max->setGeometry(56, 40, 50, 21);
  RSpin_Rep = new TRxSpinEdit(GBox);
  RSpin_Rep->setGeometry(96, 80, 50, 21);
  RSpin_Min->SetValue(2);
  RSpin_Max->SetValue(15);
  RSpin_Rep->SetValue(2);

  RGr1 = new TRadioGroup(QStringLiteral(" Показать слова: "),
                         {QStringLiteral("Русские "), QStringLiteral("Английские"),
                          QStringLiteral("Русские и Английские")},
                         this);
  RGr1->setGeometry(8, 8, 176, 72);
  RGr1->SetItemIndex(2);

  GBox_Open = CommandBox(264);

  SBut_Open = CommandButton(GBox_Open, QStringLiteral("Открыть файл  (F3)"), QStyle::SP_DialogOpenButton);
  SBut_Paste = CommandButton(GBox_Paste, QStringLiteral("Вставить из буфера  (F4)"), QStyle::SP_FileDialogContentsView);
  SBut_Save = CommandButton(GBox_Save, QStringLiteral("Сохранить отчет (F2)"), QStyle::SP_DialogSaveButton);
  SBut_Help = CommandButton(GBox_Help, QStringLiteral("Помощь  (F1)"), QStyle::SP_DialogHelpButton);
  SBut_Close = CommandButton(GBox_Close, QStringLiteral("Выход из программы  (F5)"), QStyle::SP_DialogCloseButton);

  // The hidden main menu: its items exist for their keys, which act anywhere in this window.
  MainMenu1 = new QMenu(QStringLiteral("file"), this);
  open1 = CommandKey("open1", QStringLiteral("open"), Qt::Key_F3);
  save1 = CommandKey("save1", QStringLiteral("save"), Qt::Key_F2);
  paste1 = CommandKey("paste1", QStringLiteral("paste"), Qt::Key_F4);
  help1 = CommandKey("help1", QStringLiteral("help"), Qt::Key_F1);
  close1 = CommandKey("close1", QStringLiteral("close"), Qt::Key_F5);

  ConnectCommand(SBut_Open, open1, &TForm1::SBut_OpenClick);
  ConnectCommand(SBut_Save, save1, &TForm1::SBut_SaveClick);
  ConnectCommand(SBut_Paste, paste1, &TForm1::SBut_PasteClick);
  ConnectCommand(SBut_Help, help1, &TForm1::SBut_HelpClick);
  ConnectCommand(SBut_Close, close1, &TForm1::SBut_CloseClick);

  // Tab: the language, the three fields, the order, the list; each group is
  // entered by its checked item (the others are out of the chain).
  QWidget* const chain[] = {RGr1->Item(0), RGr1->Item(1), RGr1->Item(2), RSpin_Min, RSpin_Max, RSpin_Rep,
                            RGr2->Item(0), RGr2->Item(1), RGr2->Item(2), LBox};
  for (std::size_t i = 0; i + 1 < std::size(chain); ++i) QWidget::setTabOrder(chain[i], chain[i + 1]);
}

QGroupBox* TForm1::CommandBox(int top) {
  auto* box = new QGroupBox(this);
  box->setGeometry(8, top, 176, 34);
  return box;
}

TSpeedButton* TForm1::CommandButton(QGroupBox* box, const QString& caption, int standardIcon) {
  auto* button = new TSpeedButton(caption, style()->standardIcon(QStyle::StandardPixmap(standardIcon)), box);
  button->setGeometry(2, 7, 172, 25);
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
    loaded = {.options = {}, .error = "Out of memory"};
  } catch (const std::exception& error) {
    loaded = {.options = {}, .error = error.what()};
  }
  const CountOptions& o = loaded.options;
  RGr1->SetItemIndex(o.Lang);
  RSpin_Min->SetValue(o.Min);
  RSpin_Max->SetValue(o.Max);
  RSpin_Rep->SetValue(o.Repeat);
  RGr2->SetItemIndex(o.Sort);
  reportModel_->SetLines({});
  Lab_Count->clear();
  RGr1->FocusItem()->setFocus();  // the focus the window starts with
  // Reported once the window is on screen, so that the box stands over it.
  if (loaded.error) {
    QTimer::singleShot(0, this, [this, error = *loaded.error] { ReportError(SettingsError(error)); });
  }
}

void TForm1::FormClose() {
  try {
    SaveSettings(iniFile_, GatheredOptions());
  } catch (const SettingsError& error) {
    ReportError(error);  // reported; the program still ends
  }
}

void TForm1::showEvent(QShowEvent* event) {
  if (!event->spontaneous() && !shownOnce_) CenterOnScreen(this);  // placed once, then where the user puts it
  shownOnce_ = true;
  QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  countJob_->Cancel();
  FormClose();
  if (Form2) Form2->close();
  event->accept();
}

CountOptions TForm1::GatheredOptions() const {
  return {.Lang = RGr1->ItemIndex(),
          .Min = RSpin_Min->Value(),
          .Max = RSpin_Max->Value(),
          .Repeat = RSpin_Rep->Value(),
          .Sort = RGr2->ItemIndex()};
}

void TForm1::Preobr(const QString& what, const TextCount& count, TextSource source) {
  const CountOptions options = GatheredOptions();
  CountJob::Outcome outcome;
  {
    const BusyCursor busy;
    outcome = countJob_->Run(what, [&](CountProgress& progress) { return count(options, progress); });
  }
  if (outcome.cancelled) return;  // the earlier report stays, as for an empty text
  std::optional<CountReport>& report = outcome.report;
  if (!report) {
    dialogs_.Information(this, source == tsFile ? kNoFileText : kNoClipboardText);
    return;
  }
  reportModel_->SetLines(std::move(report->Lines));
  reportEncoding_ = report->Encoding;
  ShowSummary(QString::fromStdString(report->Summary));
}

// The summary never loses a character: a long one is set in a narrower font.
void TForm1::ShowSummary(const QString& summary) {
  Lab_Count->setFont(FittedFont(font(), summary, Lab_Count->width()));
  Lab_Count->setText(summary);
}

void TForm1::SBut_OpenClick() {
  const QString fileName = dialogs_.OpenFileName(this, lastOpenName_);
  if (fileName.isEmpty()) return;
  lastOpenName_ = fileName;
  OpenFile(fileName);
}

void TForm1::OpenFile(const QString& fileName) {
  const std::string path = fileName.toStdString();
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  Preobr(
      QFileInfo(fileName).fileName(),
      [path, cores](const CountOptions& options, CountProgress& progress) {
        return CountFile(path, options, cores, {}, &progress);
      },
      tsFile);
}

void TForm1::SBut_PasteClick() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QString own = clipboard->text();
  if (!own.isEmpty()) {
    // The clipboard keeps its own characters, now as its only, plain-text content.
    clipboard->setText(own);
  }
  const std::string utf8 = clipboard->text().toStdString();
  Preobr(
      QStringLiteral("Буфер обмена"),
      [&utf8](const CountOptions& options, CountProgress& progress) {
        const std::string text = DecodeText(utf8, {TextEncoding::Utf8, {}});
        progress.Check();
        return CountText(MemoryText(text), options, &progress);
      },
      tsClipboard);
}

void TForm1::SBut_SaveClick() {
  if (reportModel_->Lines().empty()) {
    dialogs_.Information(this, kNoWords);
    return;
  }
  const QString fileName = dialogs_.SaveFileName(this, lastSaveName_);
  if (fileName.isEmpty()) return;
  lastSaveName_ = fileName;
  const BusyCursor busy;
  WriteReportFile(fileName.toStdString(), EncodedFileBytes(reportModel_->Lines(), reportEncoding_));
}

void TForm1::SBut_HelpClick() {
  if (!Form2) return;
  Form2->setWindowState(Form2->windowState() & ~Qt::WindowMinimized);
  Form2->show();
  Form2->raise();
  Form2->activateWindow();
}

void TForm1::SBut_CloseClick() { close(); }

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls() && event->mimeData()->urls().first().isLocalFile()) {
    event->setDropAction(Qt::CopyAction);  // never a move, after which a file manager may delete the file
    event->accept();
  }
}

void TForm1::dropEvent(QDropEvent* event) {
  if (countJob_->Running()) return;
  const QString fileName = event->mimeData()->urls().first().toLocalFile();
  event->setDropAction(Qt::CopyAction);
  event->accept();
  CountFileCommand(fileName);
}

void TForm1::CountFileCommand(const QString& fileName) {
  RunCommand([this, fileName] { OpenFile(fileName); });
}
