/*
 * Reads the reference, turns the text and the reference into word frequencies under the same
 * settings and stop words, and shows their keywords in a table. ReadKeynessReference decides
 * between a saved list and a text or folder to count. The window's Compute does this work off the
 * window's thread, reading the reference only the first time and keeping it in reference_;
 * Computed_ takes the result, starts again when the settings changed meanwhile, and Show fills the
 * model. SaveClick writes the keywords shown.
 */
#include "ui/KeynessWindow.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "count/inputs.h"
#include "count/savedlist.h"
#include "encoding/codepage.h"
#include "platform/folderwalk.h"
#include "platform/threads.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/ListSaving.h"
#include "ui/ResultTable.h"

namespace {

// The order must match the header labels and the cells of each appended row.
enum Column { kWord, kCount, kRefCount, kPerMillion, kRefPerMillion, kG2, kLogRatio, kWhere, kColumns };

StopWords StopWordsOf(const KeynessSettings& settings) {
  if (!settings.stopWords) return {};
  // With ё taken as е the stop words are changed the same way, so that they match the counted
  // words.
  return settings.options.YoAsE ? WithEForYo(*settings.stopWords) : *settings.stopWords;
}

}  // namespace

KeynessReference ReadKeynessReference(const std::string& path) {
  KeynessReference reference;
  // Only the file's head is checked before the whole is read; a folder is never a list.
  if (!IsFolder(path) && MayBeSavedList(FileHead(path))) {
    std::string bytes = FileBytes(path);
    // Read as a list only when it is one; else counted as any text.
    if (ParseSavedList(bytes, false)) reference.savedList = std::move(bytes);
  }
  if (!reference.savedList) {
    // A folder's texts taken together, as the counter takes them.
    const ExpandedInputs inputs = ExpandInputs({path}, ProcessorCount());
    if (inputs.files.empty()) {
      // The first unreadable file's error is rethrown; with none, no text files were found.
      if (!inputs.unreadable.empty()) throw inputs.unreadable.front();
      throw FileError("No text files in", path, "");
    }
    // Counted under kEveryWord so that a later change of settings lists it again without reading
    // it again.
    std::optional<CountedText> counted =
        Tally(CountSource::Files(inputs.Paths()), Relister::kEveryWord, {.jobs = ProcessorCount()});
    // A failed count leaves the reference empty, which gives no frequencies, and Compute then
    // throws "No words to compare with".
    if (counted) reference.counted = std::make_shared<const CountedText>(std::move(*counted));
  }
  return reference;
}

WordFrequencies KeptFrequencies(const CountedText& counted, const KeynessSettings& settings) {
  CountOptions all = settings.options;
  // No limits here, so the totals count every word; Keywords applies the limits afterwards.
  all.Min = all.Max = all.Repeat = 0;
  all.Sort = soNone;
  WordFrequencies frequencies = FrequenciesOf(RelistedReport(counted, all, settings.grouping));
  frequencies.LeaveOut(StopWordsOf(settings));
  return frequencies;
}

WordFrequencies ReferenceFrequencies(const KeynessReference& reference, const KeynessSettings& settings) {
  if (reference.counted) return KeptFrequencies(*reference.counted, settings);
  if (!reference.savedList) return {};
  std::optional<WordFrequencies> list = ParseSavedList(*reference.savedList, settings.options.YoAsE);
  if (!list) return {};
  list->LeaveOut(StopWordsOf(settings));
  return std::move(*list);
}

KeynessWindow::KeynessWindow(UserDialogs& dialogs, std::shared_ptr<const CountedText> target,
                             const QString& targetName, std::string reference, const KeynessSettings& settings,
                             QWidget* parent)
    : QWidget(parent, Qt::Window),
      dialogs_(dialogs),
      target_(std::move(target)),
      referencePath_(std::move(reference)),
      settings_(settings) {
  setObjectName(QStringLiteral("Keyness"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(SansFont(12));
  setWindowTitle(QStringLiteral("Ключевые слова: %1 — в сравнении с %2")
                     .arg(targetName, QFileInfo(QDir::cleanPath(QString::fromStdString(referencePath_))).fileName()));
  // Must come first: Compute reads the threshold box and the status label.
  CreateControls();
  connect(&computing_, &QFutureWatcher<Computed>::finished, this, &KeynessWindow::Computed_);
  Compute();
  // Within the screen, at a large scale too.
  const QSize room = screen()->availableGeometry().size() * 9 / 10;
  resize(QSize(760, 460).boundedTo(room));
}

// Waits for a running computation before the watcher and other members go.
KeynessWindow::~KeynessWindow() { computing_.waitForFinished(); }

void KeynessWindow::CreateControls() {
  But_Save = new QPushButton(QStringLiteral("&Сохранить…"), this);
  // Keeps Enter from saving.
  But_Save->setAutoDefault(false);
  model_ = new QStandardItemModel(0, kColumns, this);
  model_->setHorizontalHeaderLabels({QStringLiteral("Слово"), QStringLiteral("В тексте"), QStringLiteral("В образце"),
                                     QStringLiteral("На млн"), QStringLiteral("На млн в обр."), QStringLiteral("G2"),
                                     QStringLiteral("Log ratio"), QStringLiteral("Где чаще")});
  View = NewResultTable(model_, kWord, this);
  View->setToolTip(QStringLiteral("Образец — текст, с которым сравнивается этот. G2 — насколько надёжна разница\n"
                                  "(3,84 и более — не случайна, p < 0,05), Log ratio — во сколько раз (log2) слово чаще.\n"
                                  "Щелчок по заголовку сортирует."));
  Lab_Status = new QLabel(this);
  Lab_Status->setWordWrap(true);
  Box_MinG2 = new QComboBox(this);
  // The four thresholds become box indexes 0 to 3, which Compute looks up again in
  // kKeynessThresholds.
  for (const auto& [g2, p] : {std::pair{kKeynessThresholds[0], "0,05"}, std::pair{kKeynessThresholds[1], "0,01"},
                              std::pair{kKeynessThresholds[2], "0,001"}, std::pair{kKeynessThresholds[3], "0,0001"}}) {
    Box_MinG2->addItem(QStringLiteral("G2 ≥ %1 (p < %2)").arg(ShownNumber(g2, 2), QString::fromUtf8(p)));
  }
  Box_MinG2->setToolTip(QStringLiteral("Самое малое G2 в списке: чем оно больше, тем надёжнее различие"));
  auto* minLabel = new QLabel(QStringLiteral("&Порог:"), this);
  minLabel->setBuddy(Box_MinG2);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Lab_Status, 1);
  bottom->addWidget(minLabel);
  bottom->addWidget(Box_MinG2);
  bottom->addWidget(But_Save);
  auto* window = new QVBoxLayout(this);
  window->addWidget(View, 1);
  window->addLayout(bottom);

  AddResultKeys(this, View, [this] { CopySelection(); });
  connect(But_Save, &QPushButton::clicked, this, &KeynessWindow::SaveClick);
  setTabOrder(View, Box_MinG2);
  setTabOrder(Box_MinG2, But_Save);
  // Each change of threshold computes again.
  connect(Box_MinG2, &QComboBox::currentIndexChanged, this, &KeynessWindow::Compute);
}

void KeynessWindow::SetSettings(const KeynessSettings& settings) {
  settings_ = settings;
  Compute();
}

// Made off the window's thread: the reference is read the first time only.
void KeynessWindow::Compute() {
  // One run at a time; stale_ makes Computed_ start another for the newest settings.
  if (computing_.isRunning()) {
    stale_ = true;  // made again for the newer settings once this is done
    return;
  }
  stale_ = false;
  // Keeps Computing() true between the work's end and Computed_.
  pending_ = true;
  Lab_Status->setText(QStringLiteral("Сравнение…"));
  computing_.setFuture(QtConcurrent::run(
      [target = target_, path = referencePath_, reference = reference_, settings = settings_,
       minG2 = kKeynessThresholds[std::max(Box_MinG2->currentIndex(), 0)]]() -> Computed {
        try {
          Computed computed;
          // Read the first time only; afterwards the kept reference is shared.
          computed.reference = reference ? reference : std::make_shared<const KeynessReference>(ReadKeynessReference(path));
          const WordFrequencies text = KeptFrequencies(*target, settings);
          const WordFrequencies other = ReferenceFrequencies(*computed.reference, settings);
          // An empty reference would leave nothing to compare with.
          if (other.Total() == 0) throw FileError("No words to compare with in", path, "");
          const KeynessLimits limits{.minG2 = minG2, .Min = settings.options.Min,
                                     .Max = settings.options.Max, .Repeat = settings.options.Repeat, .top = {}};
          computed.keywords = std::make_shared<const std::vector<Keyword>>(Keywords(text, other, limits));
          computed.total = text.Total();
          computed.refTotal = other.Total();
          computed.minG2 = minG2;
          return computed;
        } catch (const std::bad_alloc&) {
          // Failures come back as a result with no keywords and the error's text.
          return {.reference = nullptr, .keywords = nullptr, .total = 0, .refTotal = 0, .minG2 = 0, .error = QStringLiteral("Out of memory")};
        } catch (const std::exception& error) {
          return {.reference = nullptr, .keywords = nullptr, .total = 0, .refTotal = 0, .minG2 = 0, .error = QString::fromUtf8(error.what())};
        }
      }));
}

void KeynessWindow::Computed_() {
  pending_ = false;
  Computed computed = computing_.result();
  // Kept even when the result is stale, so the rerun does not read the reference again.
  if (computed.reference) reference_ = computed.reference;
  // A stale success is not shown but redone; a stale failure is reported like any other.
  if (stale_ && computed.keywords) {
    Compute();
    return;
  }
  if (!computed.keywords) {
    Lab_Status->setText(QString());
    dialogs_.Error(this, ErrorReportText(computed.error));
    // When earlier keywords are shown, they stay after an error.
    if (!shown_.keywords) close();  // nothing to show: the reference could not be read
    return;
  }
  shown_ = std::move(computed);
  Show(*shown_.keywords);
}

void KeynessWindow::Show(const std::vector<Keyword>& keywords) {
  // Rows appended while sorting is on would be reordered as they arrive.
  View->setSortingEnabled(false);  // filled in the keywords' order, sorted after
  model_->removeRows(0, model_->rowCount());
  const QBrush more(QColor(0x1b, 0x6e, 0x20)), fewer(QColor(0xb0, 0x1c, 0x1c));  // green here, red there
  for (const Keyword& k : keywords) {
    const QString word = QString::fromStdString(cp1251::ToUtf8(k.word));
    // A log ratio of exactly 0 counts as "в тексте".
    const bool here = k.logRatio >= 0;
    QStandardItem* ratio = NumberCell(k.logRatio, 2);
    QStandardItem* where = TextCell(here ? QStringLiteral("в тексте") : QStringLiteral("в образце"));
    ratio->setForeground(here ? more : fewer);
    where->setForeground(here ? more : fewer);
    model_->appendRow({TextCell(word), NumberCell(double(k.count)), NumberCell(double(k.refCount)),
                       NumberCell(k.perMillion, 2), NumberCell(k.refPerMillion, 2), NumberCell(k.g2, 2), ratio, where});
  }
  // Sorted stably from the keywords' order: of equal G2, the text's words first.
  View->horizontalHeader()->setSortIndicator(kG2, Qt::DescendingOrder);
  // Enabling sorting sorts by the indicator set: G2, largest first.
  View->setSortingEnabled(true);
  // The totals and threshold come from shown_, the computation these keywords belong to.
  Lab_Status->setText(QStringLiteral("Слов в тексте — %1, в образце — %2; ключевых слов (G2\u00A0≥\u00A0%3) — %4")
                          .arg(ShownNumber(double(shown_.total)), ShownNumber(double(shown_.refTotal)),
                               ShownNumber(shown_.minG2, 2), ShownNumber(double(keywords.size()))));
}

void KeynessWindow::CopySelection() const { CopySelectedRows(*model_, *View->selectionModel()); }

// Saved as the counter writes keywords: the format the name asks for, through
// the safe file replacement.
void KeynessWindow::SaveClick() {
  if (!shown_.keywords) return;
  // The starting choice; the dialog's filter may change it.
  ListFormat format = ListFormat::Tsv;
  const QString fileName = dialogs_.SaveFileName(this, lastSaveName_, format);
  if (fileName.isEmpty()) return;
  // An extension in the name overrides the filter's choice.
  format = FormatNamedBy(fileName, format);
  if (format == ListFormat::Report) format = ListFormat::Text;  // keywords have no report of their own
  lastSaveName_ = fileName;
  try {
    // A write error is reported, and the name is still kept for the next dialog.
    WriteReportFile(fileName.toStdString(), FormattedKeywords(*shown_.keywords, format, shown_.total, shown_.refTotal));
  } catch (const std::exception& error) {
    dialogs_.Error(this, ErrorReportText(QString::fromUtf8(error.what())));
  }
}
