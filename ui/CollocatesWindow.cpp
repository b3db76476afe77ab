/*
 * Counts the collocates of one node word on a worker thread and shows them in a sortable table
 * with a status line. Count starts a job with copies of the source, node, options, span and
 * grouping. Counted_ compares the span and grouping recorded in the result with the current ones,
 * and counts again when they differ, so only the latest setting is shown. A failed count shows its
 * message and keeps the previous table. A successful one replaces list_, which SaveClick writes.
 * The destructor waits for a running count to finish.
 */
#include "ui/CollocatesWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "count/formats.h"
#include "count/phraselemmas.h"
#include "encoding/codepage.h"
#include "encoding/decode.h"
#include "platform/threads.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/ListSaving.h"
#include "ui/ResultTable.h"

namespace {

// The model's column order; kColumns, six, is its width.
enum Column { kWord, kTogether, kCount, kMi, kT, kG2, kColumns };

}  // namespace

CollocatesWindow::CollocatesWindow(UserDialogs& dialogs, CountedSource source, std::string node,
                                   const CountOptions& options, QWidget* parent, std::string lemma,
                                   WordGrouping grouping)
    : QWidget(parent, Qt::Window),
      dialogs_(dialogs),
      source_(std::move(source)),
      node_(std::move(node)),
      options_(options),
      lemma_(std::move(lemma)),
      grouping_(std::move(grouping)) {
  setObjectName(QStringLiteral("Collocates"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(SansFont(12));
  CreateControls();
  // Connected before the first Count, so the first job's end is seen.
  connect(&counting_, &QFutureWatcher<Counted>::finished, this, &CollocatesWindow::Counted_);
  Count();
  resize(560, 420);
}

CollocatesWindow::~CollocatesWindow() { counting_.waitForFinished(); }

void CollocatesWindow::CreateControls() {
  auto* spanLabel = new QLabel(QStringLiteral("Слов &слева и справа:"), this);
  Spin_Span = new QSpinBox(this);
  Spin_Span->setRange(1, 50);
  // The window starts at the default CollocateSpan's left width.
  Spin_Span->setValue(CollocateSpan{}.left);
  spanLabel->setBuddy(Spin_Span);
  But_Save = new QPushButton(QStringLiteral("&Сохранить…"), this);
  But_Save->setAutoDefault(false);
  model_ = new QStandardItemModel(0, kColumns, this);
  model_->setHorizontalHeaderLabels({QStringLiteral("Слово"), QStringLiteral("Рядом"), QStringLiteral("Всего"),
                                     QStringLiteral("MI"), QStringLiteral("T"), QStringLiteral("G2")});
  View = NewResultTable(model_, kWord, this);
  Lab_Status = new QLabel(this);
  Lab_Status->setWordWrap(true);

  auto* top = new QHBoxLayout;
  top->addWidget(spanLabel);
  top->addWidget(Spin_Span);
  top->addStretch(1);
  top->addWidget(But_Save);
  auto* window = new QVBoxLayout(this);
  window->addLayout(top);
  window->addWidget(View, 1);
  window->addWidget(Lab_Status);

  AddResultKeys(this, View, [this] { CopySelection(); });
  connect(Spin_Span, &QSpinBox::valueChanged, this, &CollocatesWindow::Count);
  connect(But_Save, &QPushButton::clicked, this, &CollocatesWindow::SaveClick);
}

// Counted off the window's thread: the text is read again, as for the concordance.
void CollocatesWindow::Count() {
  if (counting_.isRunning()) {
    // The newer span or grouping is counted once this count is done.
    return;
  }
  // The node is held as CP1251 bytes and converted to UTF-8 for display.
  const QString node = QString::fromStdString(cp1251::ToUtf8(Node()));
  setWindowTitle(QStringLiteral("Соседи слова «%1»").arg(node));
  View->setToolTip(QStringLiteral("Рядом — сколько раз слово стоит не дальше окна от «%1»; Всего — во всём тексте.\n"
                                  "MI, T и G2 — насколько прочно слова связаны. Щелчок по заголовку сортирует.")
                       .arg(node));
  Lab_Status->setText(QStringLiteral("Поиск соседей «%1»…").arg(node));
  const int span = Spin_Span->value();
  // Dictionaries are passed only while grouping is really on. An empty WordGrouping has null
  // dictionaries, which the job reads as counting plain forms.
  const WordGrouping grouping = Lemmas() ? grouping_ : WordGrouping{};
  // Everything is captured by value and `this` is not captured, so the job never touches the
  // window.
  counting_.setFuture(QtConcurrent::run([source = source_, node = Node(), options = options_, span, grouping]() -> Counted {
    // The flag travels back in the result so that Counted_ can tell whether the grouping changed.
    const bool lemmas = grouping.dictionaries != nullptr;
    try {
      // Each file a text of its own: no word is near one at the end of the file before.
      const std::vector<Text> texts = CountedTexts(source);
      const CollocateSpan around{span, span};
      if (lemmas) {
        const std::optional<CountedLemmaCollocates> counted = CountLemmaCollocates(
            texts, options, node, around, *grouping.dictionaries, grouping.list.get(), ProcessorCount());
        // Finding nothing gives an empty list rather than an error, so the table empties and the
        // status reports zero.
        if (!counted) return {std::make_shared<const CollocateList>(), {}, span, lemmas};
        return {std::make_shared<const CollocateList>(
                    ListCollocates(counted->Counts(), options, {}, kFewestTogether, CollocateOrder::Together)),
                {}, span, lemmas};
      }
      const std::optional<CountedCollocates> counted = CountCollocates(texts, options, node, around, ProcessorCount());
      if (!counted) return {std::make_shared<const CollocateList>(), {}, span, lemmas};
      return {std::make_shared<const CollocateList>(
                  ListCollocates(counted->tally, options, {}, kFewestTogether, CollocateOrder::Together)),
              {}, span, lemmas};
    } catch (const std::bad_alloc&) {
      return {nullptr, QStringLiteral("Out of memory"), span, lemmas};
    } catch (const std::exception& error) {
      return {nullptr, QString::fromUtf8(error.what()), span, lemmas};
    }
  }));
}

void CollocatesWindow::GroupWordForms(bool on) {
  // The same setting again starts no recount.
  if (options_.Lemmas == on) return;
  options_.Lemmas = on;
  Count();
}

void CollocatesWindow::Counted_() {
  const Counted counted = counting_.result();
  // Suppose the job counted a span of 5 and the spin box now reads 7: the result is dropped and 7
  // is counted. The watcher has finished, so Count starts a new job.
  if (counted.span != Spin_Span->value() || counted.lemmas != Lemmas()) {
    Count();  // the span or the grouping changed while it was counted
    return;
  }
  // On failure the status is cleared, while the old table and list_ stay.
  if (!counted.list) {
    Lab_Status->setText(QString());
    dialogs_.Error(this, ErrorReportText(counted.error));
    return;
  }
  list_ = counted.list;
  Show(*list_);
}

void CollocatesWindow::Show(const CollocateList& list) {
  // With sorting on, each appended row would be sorted into place as it arrived.
  View->setSortingEnabled(false);  // filled in the list's order, sorted after
  model_->removeRows(0, model_->rowCount());
  for (const Collocate& c : list.collocates) {
    model_->appendRow({TextCell(QString::fromStdString(cp1251::ToUtf8(c.word))), NumberCell(double(c.together)),
                       NumberCell(double(c.count)), NumberCell(c.measures.mi, 2), NumberCell(c.measures.t, 2),
                       NumberCell(c.measures.g2, 2)});
  }
  // Sorted stably from the list's order: ties stay in alphabetical order.
  View->horizontalHeader()->setSortIndicator(kTogether, Qt::DescendingOrder);
  View->setSortingEnabled(true);
  // The status gives the node's count, the total words, the threshold kFewestTogether and how many
  // collocates passed it.
  Lab_Status->setText(QStringLiteral("«%1» в тексте %2 раз из %3 слов; соседей, встреченных рядом %4 раза и более: %5")
                          .arg(QString::fromStdString(cp1251::ToUtf8(list.node)))
                          .arg(ShownNumber(double(list.nodeCount)), ShownNumber(double(list.totalWords)))
                          .arg(kFewestTogether)
                          .arg(ShownNumber(double(list.collocates.size()))));
}

void CollocatesWindow::CopySelection() const { CopySelectedRows(*model_, *View->selectionModel()); }

// Saved as the list is: the format the name asks for, through the safe file replacement.
void CollocatesWindow::SaveClick() {
  // Before any count has succeeded there is nothing to save.
  if (!list_) return;
  ListFormat format = ListFormat::Tsv;
  const QString fileName = dialogs_.SaveFileName(this, lastSaveName_, format);
  if (fileName.isEmpty()) return;
  // The format is settled from the file name, given the dialog's choice.
  format = FormatNamedBy(fileName, format);
  // The name is kept before writing, so it is offered next time even if the write fails.
  lastSaveName_ = fileName;
  try {
    WriteReportFile(fileName.toStdString(), FormattedCollocates(*list_, format));
  } catch (const std::exception& error) {
    dialogs_.Error(this, ErrorReportText(QString::fromUtf8(error.what())));
  }
}
