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
#include <QtConcurrent>
#include <QToolButton>
#include <thread>

#include "count/wordforms.h"
#include "encoding/decode.h"
#include "settings/settings.h"
#include "ui/ConcordanceWindow.h"
#include "ui/ListSaving.h"
#include "ui/Controls.h"
#include "ui/CountJob.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/RXSpin.h"
#include "ui/ReadingNotes.h"
#include "ui/RecentFiles.h"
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
  connect(&lemmaListReading_, &QFutureWatcher<ReadList>::finished, this, &TForm1::LemmaListRead);
  FormCreate();
}

TForm1::~TForm1() = default;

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
    loaded = LoadedSettings();
    loaded.error = "Out of memory";
  } catch (const std::exception& error) {
    loaded = LoadedSettings();
    loaded.error = error.what();
  }
  const CountOptions& o = loaded.options;
  RGr1->SetItemIndex(o.Lang);
  RSpin_Min->SetValue(o.Min);
  RSpin_Max->SetValue(o.Max);
  RSpin_Rep->SetValue(o.Repeat);
  RGr2->SetItemIndex(o.Sort);
  Chk_Yo->setChecked(o.YoAsE);
  ChoosePhraseLength(loaded.phraseLength);
  relister_->SetGrouping({wordForms_, nullptr});
  {
    const QSignalBlocker quiet(Chk_Lemmas);
    Chk_Lemmas->setChecked(o.Lemmas);
  }
  ShowLemmasAvailable();
  // A list that cannot be read is reported once it is tried, and forgotten.
  if (!loaded.lemmaList.empty()) UseLemmaList(loaded.lemmaList);
  stopListPath_ = loaded.stopWords.list;
  {
    const QSignalBlocker quiet(Chk_Stop);
    Chk_Stop->setChecked(loaded.stopWords.on);
  }
  // Read once the window shows, so that an error's box stands over it.
  QTimer::singleShot(0, this, [this] { RunCommand([this] { UseStopWords(); }); });
  reportModel_->SetWords({});
  Lab_Count->clear();
  try {
    storedPlace_ = LoadWindowPlace(iniFile_);
    recentFiles_->Set(LoadRecentFiles(iniFile_));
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
    SaveSettings(iniFile_, options, PlaceOf(*this), lemmaListPath_, recentFiles_->Files(),
                 {.on = Chk_Stop->isChecked(), .list = stopListPath_}, PhraseLength());
  } catch (const std::bad_alloc&) {
    ReportError(std::runtime_error("Out of memory"));  // reported; the window still closes
  } catch (const std::exception& error) {
    ReportError(error);
  }
}

void TForm1::showEvent(QShowEvent* event) {
  // Placed once, then where the user puts it.
  if (!event->spontaneous() && !shownOnce_) PlaceOnScreen(*this, storedPlace_);
  shownOnce_ = true;
  QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  CancelCount();
  finder_->Reset();
  FormClose();
  if (Form2) Form2->close();
  event->accept();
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

bool TForm1::Counting() const { return countJob_->Running(); }

void TForm1::Preobr(const QString& what, const TextCount& count, TextSource source, CountedSource text,
                    std::chrono::milliseconds waited, std::function<void()> afterwards,
                    std::shared_ptr<FileColumns> columns) {
  if (countJob_->Running()) return;
  const CountOptions options = GatheredOptions();
  const WordGrouping grouping = relister_->Grouping();
  const std::shared_ptr<const StopWords> stopWords = relister_->StopWordsLeftOut();
  auto counted = std::make_shared<std::shared_ptr<const CountedText>>();
  auto listedColumns = std::make_shared<FileColumns>();
  auto forms = std::make_shared<KeptForms>();
  pending_ = PendingCount{.options = options, .source = source, .text = std::move(text), .counted = counted,
                          .columns = columns, .listedColumns = listedColumns, .forms = forms,
                          .afterwards = std::move(afterwards)};
  QApplication::setOverrideCursor(Qt::WaitCursor);
  countJob_->Start(what, [count, options, grouping, stopWords, counted, columns, listedColumns,
                          forms](CountProgress& progress) -> std::optional<CountReport> {
    std::optional<CountedText> tallied = count(Relister::kEveryWord, progress);
    if (!tallied) return std::nullopt;
    *counted = std::make_shared<const CountedText>(std::move(*tallied));
    if (columns) *listedColumns = columns->Relisted(options);
    // Word forms grouped here stop with «Отмена» too, and are kept for the next list.
    return RelistedReport(**counted, options, grouping, nullptr, stopWords.get(), forms.get(), &progress);
  }, waited);
}

void TForm1::PreobrDone() {
  QApplication::restoreOverrideCursor();
  CountJob::Outcome outcome = countJob_->TakeOutcome();
  PendingCount pending = std::move(pending_);
  if (outcome.error) {
    RunCommand([&] { std::rethrow_exception(outcome.error); });
    return;
  }
  if (pending.afterwards) pending.afterwards();
  if (outcome.cancelled) return;  // the earlier report stays, as for an empty text
  if (!outcome.report) {
    dialogs_.Information(this, pending.source == tsFile ? kNoFileText : kNoClipboardText);
    return;
  }
  lastRead_ = (*pending.counted)->read;
  lastSource_ = pending.source;
  lastText_ = std::move(pending.text);
  saveOffer_ = SuggestedListName(lastText_, saveOffer_, saveFormat_);
  relister_->Keep(std::move(*pending.counted), pending.columns ? *pending.columns : FileColumns(),
                  std::move(*pending.forms));
  // Kept by its full name: the next start may be in another folder.
  if (pending.source == tsFile && !lastText_.Path().empty()) recentFiles_->Add(QFileInfo(QString::fromStdString(lastText_.Path())).absoluteFilePath());
  ShowReport(std::move(*outcome.report), std::move(*pending.listedColumns));
  if (GatheredOptions() != pending.options || PhraseLength() > 0) OptionsChanged();  // changed while the count ran, or phrases
}

void TForm1::CancelCount() {
  if (!countJob_->Running()) return;
  countJob_->Cancel();
  QApplication::restoreOverrideCursor();
  pending_ = {};
}

void TForm1::OptionsChanged() {
  ShowLemmasAvailable();
  emit ListOptionsChanged();
  if (countJob_->Running()) return;  // once the count is shown
  if (PhraseLength() > 0) {
    ListPhrases();
  } else {
    relister_->Relist(GatheredOptions());
  }
}

void TForm1::ShowReport(CountReport report, FileColumns columns) {
  ShowLemmasAvailable();  // greyed, if a dictionary was found unusable on the way
  finder_->Reset();
  reportModel_->SetWords(std::move(report.Words), std::move(report.Forms), std::move(columns));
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

void TForm1::FoundRowChosen() {
  if (reportModel_->rowCount() == 0) return;
  if (!LBox->currentIndex().isValid()) {
    LBox->setCurrentIndex(reportModel_->index(0, 0));
    LBox->selectRow(0);
  }
  LBox->setFocus(Qt::TabFocusReason);
}

// The summary, with the number of words found while a text is typed in the
// find field, its digits grouped; at the window's own size, wrapped when it
// is long. The status bar names the text and its encoding.
void TForm1::ShowSummary() {
  const bool counted = !summary_.isEmpty();
  QString summary;
  if (counted) {
    summary = PhraseLength() > 0 ? QStringLiteral("Всего слов - %1, словосочетаний из %2 слов показано - %3")
                                       .arg(GroupedDigits(totalWords_)).arg(PhraseLength()).arg(GroupedDigits(shownCount_))
                                 : QStringLiteral("Всего слов - %1, из них показано - %2")
                                       .arg(GroupedDigits(totalWords_), GroupedDigits(shownCount_));
  }
  if (finder_->Active() && counted) {
    summary += finder_->Searching() ? QStringLiteral(", поиск…")
                                    : QStringLiteral(", найдено %1").arg(GroupedDigits(finder_->FoundCount()));
  }
  Lab_Count->setText(summary);
  const QString encoding = counted ? EncodingNote(lastRead_, lastSource_) : QString();
  Bev_Count->setToolTip(encoding);
  Lab_Note->setToolTip(encoding);
  Lab_Source->setText(counted && lastSource_ == tsFile ? QStringLiteral("%1 — %2").arg(lastText_.name, encoding)
                                                       : encoding);
  Lab_Source->setToolTip(QString::fromStdString(lastText_.Path()));
  const QString note = counted ? BrokenByteNote(lastRead_) : QString();
  Lab_Note->setText(note);
  Lab_Note->setVisible(!note.isEmpty());
}

void TForm1::SBut_OpenClick() { OpenChosenFile({}); }

// The file the Open dialog gives, which it offers as the last one next time.
void TForm1::OpenChosenFile(const TextEncoding& encoding) {
  const QStringList fileNames = dialogs_.OpenFileNames(this, lastOpenName_);
  if (fileNames.isEmpty()) return;
  lastOpenName_ = fileNames.first();
  if (fileNames.size() > 1) return OpenFiles(fileNames);
  OpenFile(fileNames.first(), encoding);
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
      tsFile, OneCountedFile(path, encoding, QFileInfo(fileName).fileName()));
}

// The clipboard is read and left as it is, with whoever put the text there:
// taking it over would lose the text on X11 and Wayland once this program ends.
void TForm1::SBut_PasteClick() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Another program's clipboard on X comes over on the count's thread; Qt
  // would read it on the window's. Our own is at hand either way.
  const bool apart = X11ClipboardApart() && !clipboard->ownsClipboard();
  QElapsedTimer reading;
  reading.start();
  const QString own = apart ? QString() : clipboard->text();
  // The text is kept as written for a concordance.
  auto kept = std::make_shared<std::string>();
  Preobr(
      QStringLiteral("Буфер обмена"),
      [own, kept, apart](const CountOptions& options, CountProgress& progress) {
        *kept = apart ? ReadX11ClipboardText(progress) : own.toStdString();
        progress.Check();
        std::string decoded = DecodeText(*kept, {TextEncoding::Utf8, {}});
        progress.Check();
        return Tally(CountSource::Memory(std::move(decoded)), options);
      },
      tsClipboard, CountedSource{.files = nullptr, .text = kept, .name = QStringLiteral("Буфер обмена")},
      std::chrono::milliseconds(reading.elapsed()));
}

void TForm1::SBut_SaveClick() {
  if (reportModel_->Words().empty()) {
    dialogs_.Information(this, kNoWords);
    return;
  }
  // With a find active, the rows found may be what the user means to keep.
  bool onlyFound = false;
  if (!reportModel_->ShowsAll()) {
    const QString question = QStringLiteral("Найдено строк: %1 из %2. Что сохранить?")
                                 .arg(GroupedDigits(reportModel_->rowCount()), GroupedDigits(reportModel_->Words().size()));
    const int answer =
        dialogs_.Choice(this, question, {QStringLiteral("Только найденные строки"), QStringLiteral("Весь список")});
    if (answer < 0) return;
    onlyFound = answer == 0;
    if (onlyFound && reportModel_->rowCount() == 0) {
      dialogs_.Information(this, kNoWords);
      return;
    }
  }
  ListFormat format = saveFormat_;
  QString fileName = dialogs_.SaveFileName(this, saveOffer_, format);
  if (fileName.isEmpty()) return;
  format = FormatNamedBy(fileName, format);  // what the name says is what is written
  saveOffer_ = fileName;
  saveFormat_ = format;
  const BusyCursor busy;
  CountReport report = onlyFound ? ShownRowsReport(*reportModel_, reportEncoding_, totalWords_)
                                 : CountReport{.Words = reportModel_->Words(), .Forms = reportModel_->Forms(),
                                               .Encoding = reportEncoding_, .TotalWords = totalWords_,
                                               .ShownCount = shownCount_, .Summary = summary_.toStdString()};
  // The formats but the report as the counter writes them for the same text and options.
  WriteReportFile(fileName.toStdString(),
                  SavedListBytes(std::move(report), format, reportEncoding_, reportModel_->Columns()));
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
  const bool lemmas = options.Lemmas;
  options.Lemmas = false;
  const bool lemmaFirst = !reportModel_->FormsOf(reportModel_->LineOf(rows.front())).empty();
  auto* window = new ConcordanceWindow(dialogs_, lastText_, std::move(sought), QuotedWords(named),
                                       notes.join(u'\n'), listed, options, this);
  // «Соседи слова» groups word forms as the list does, at once when that changes.
  window->SetWordForms(lemmaFirst ? named.front() : std::string(), relister_->Grouping());
  window->GroupWordForms(lemmas);
  connect(this, &TForm1::ListOptionsChanged, window, [this, window] { window->GroupWordForms(GatheredOptions().Lemmas); });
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
  QStringList fileNames;
  for (const QUrl& url : event->mimeData()->urls()) fileNames << url.toLocalFile();
  event->setDropAction(Qt::CopyAction);
  event->accept();
  if (fileNames.size() > 1 || QFileInfo(fileNames.first()).isDir()) {
    RunCommand([this, fileNames] { OpenFiles(fileNames); });
    return;
  }
  CountFileCommand(fileNames.first());
}

void TForm1::CountFileCommand(const QString& fileName) {
  RunCommand([this, fileName] { OpenFile(fileName); });
}
