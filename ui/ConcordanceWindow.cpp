/*
 * Builds the concordance window: a table of each occurrence with its context, controls for the
 * context width and the order, and buttons to save, to show collocates and to show dispersion.
 * Search clears the model and starts a ContextSearch; its batches reach the model through
 * LinesFound, and its end reaches SearchDone. A width change searches again after a 300 ms pause.
 * Ordering waits until the search ends, then runs at once for up to 100000 lines or else on a
 * worker thread, and the model accepts the result only if the lines are still those held.
 */
#include "ui/ConcordanceWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QtConcurrent>
#include <QVBoxLayout>

#include "count/textio.h"
#include "encoding/codepage.h"
#include "ui/CollocatesWindow.h"
#include "ui/ConcordanceModel.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/ListSaving.h"

namespace {

constexpr int kLongestShownWord = 30;  // characters; a longer word is elided
constexpr int kLongestShownFileName = 24;  // characters; a longer name is elided in its middle
constexpr std::size_t kOrderedAtOnce = 100000;  // lines; more are ordered off the window's thread

// The word set apart in bold; a left context too long for its column loses
// its start, not the end next to the word.
class ContextDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == ConcordanceModel::WordColumn) option->font.setBold(true);
    if (index.column() == ConcordanceModel::LeftColumn) option->textElideMode = Qt::ElideLeft;
    if (index.column() == ConcordanceModel::FileColumn) option->textElideMode = Qt::ElideMiddle;
  }
};

// Listed in ContextOrder's order, because OrderChanged casts the combo's index to ContextOrder;
// index 0 is the order found.
const QString kOrders[] = {
    QStringLiteral("по месту в тексте"),     QStringLiteral("по 1-му слову слева"),  QStringLiteral("по 2-му слову слева"),
    QStringLiteral("по 3-му слову слева"),   QStringLiteral("по 1-му слову справа"), QStringLiteral("по 2-му слову справа"),
    QStringLiteral("по 3-му слову справа"),
};

}  // namespace

QString Occurrences(std::uint64_t n) {
  // Russian plural endings: 1, 21 and 101 take «е»; 2–4 and 22–24 take «я»; 11–14 and all else
  // keep «й». For example, 112 has last 2 but lastTwo 12, so it takes «й».
  const std::uint64_t last = n % 10, lastTwo = n % 100;
  const char* ending = "й";
  if (last == 1 && lastTwo != 11) ending = "е";
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) ending = "я";
  return QStringLiteral("%1 вхождени%2").arg(n).arg(QString::fromUtf8(ending));
}

ConcordanceWindow::ConcordanceWindow(UserDialogs& dialogs, CountedSource source, std::vector<std::string> words,
                                     QString named, QString note, std::uint64_t listed, const CountOptions& options,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window),
      dialogs_(dialogs),
      source_(std::move(source)),
      words_(std::move(words)),
      named_(std::move(named)),
      listed_(listed),
      options_(options) {
  setObjectName(QStringLiteral("Concordance"));
  // Closing frees the window, and with it its children: the model and any collocates windows
  // opened from it.
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(SansFont(12));
  // Must come first, because it creates Lab_Forms and the model and view that Search uses.
  CreateControls();
  Lab_Forms->setText(note);
  Lab_Forms->setVisible(!note.isEmpty());
  Search();
  // Runs after Search, whose FitColumns has set the column widths that FitToScreen adds up.
  FitToScreen(parent);
}

void ConcordanceWindow::SetWordForms(std::string lemma, WordGrouping grouping) {
  lemma_ = std::move(lemma);
  grouping_ = std::move(grouping);
}

void ConcordanceWindow::GroupWordForms(bool on) {
  groupForms_ = on;
  // Only direct children, because collocates windows are made with this window as their parent.
  for (CollocatesWindow* neighbours : findChildren<CollocatesWindow*>(Qt::FindDirectChildrenOnly)) {
    neighbours->GroupWordForms(on);
  }
}

// As wide as its lines need at the default width, as the screen allows,
// over the middle of the main window and wholly on its screen.
void ConcordanceWindow::FitToScreen(QWidget* over) {
  const QFontMetrics metrics(View->font());
  // The right context and a word of a dozen letters besides the columns before it.
  QFont bold = View->font();
  bold.setBold(true);
  // With width_ 40, the right context takes 42 digit widths, and the word takes 14 bold Ш.
  int lines = metrics.horizontalAdvance(QString(static_cast<int>(width_) + 2, u'0')) +
              QFontMetrics(bold).horizontalAdvance(QString(14, u'Ш'));
  for (int column : {ConcordanceModel::LineColumn, ConcordanceModel::LeftColumn}) {
    lines += View->horizontalHeader()->sectionSize(column);
  }
  // The file column is shown first but still counted in the width.
  if (model_->SeveralFiles()) lines += View->horizontalHeader()->sectionSize(ConcordanceModel::FileColumn);
  const int wanted = lines + View->verticalScrollBar()->sizeHint().width() + 2 * View->frameWidth() +
                     layout()->contentsMargins().left() + layout()->contentsMargins().right();
  const QScreen* screen = over ? over->screen() : this->screen();
  const QRect room = screen ? screen->availableGeometry() : QRect();
  // A screen too narrow for the controls in one row (a large scale on a
  // small screen): the buttons take a row of their own.
  if (!room.isEmpty() && minimumSizeHint().width() > room.width() * 9 / 10) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QWidget* button : {static_cast<QWidget*>(But_Neighbours), static_cast<QWidget*>(But_Save),
                            static_cast<QWidget*>(But_Where)}) {
      controls_->removeWidget(button);
      buttons->addWidget(button);
    }
    // Index 1 puts the buttons between the controls row and the table.
    static_cast<QBoxLayout*>(layout())->insertLayout(1, buttons);
  }
  // Thirty text lines high and never below what the controls need, then cut to 90% of the screen.
  QSize size = QSize(wanted, 30 * metrics.height()).expandedTo(minimumSizeHint());
  if (!room.isEmpty()) size = size.boundedTo(room.size() * 9 / 10);
  resize(size);
  if (!over || room.isEmpty()) return;
  // The title bar and borders the window manager adds, as it added them to
  // the window it opens over: the whole frame is kept on the screen.
  QRect frame(QPoint(), size + (over->frameGeometry().size() - over->geometry().size()));
  frame.moveCenter(over->frameGeometry().center());
  // Centred over the main window, then pushed back inside the available area on each axis.
  frame.moveLeft(std::clamp(frame.left(), room.left(), room.right() - frame.width()));
  frame.moveTop(std::clamp(frame.top(), room.top(), room.bottom() - frame.height()));
  move(frame.topLeft());
}

void ConcordanceWindow::CreateControls() {
  Spin_Width = new QSpinBox(this);
  Spin_Width->setRange(1, 200);
  Spin_Width->setValue(static_cast<int>(width_));
  Spin_Width->setSuffix(QStringLiteral(" симв."));
  auto* widthLabel = new QLabel(QStringLiteral("&Контекст с каждой стороны:"), this);
  widthLabel->setBuddy(Spin_Width);
  Combo_Order = new QComboBox(this);
  for (const QString& order : kOrders) Combo_Order->addItem(order);
  auto* orderLabel = new QLabel(QStringLiteral("&Порядок:"), this);
  orderLabel->setBuddy(Combo_Order);
  But_Save = new QPushButton(QStringLiteral("&Сохранить…"), this);
  But_Save->setAutoDefault(false);
  But_Neighbours = new QPushButton(QStringLiteral("Сосе&ди слова"), this);
  But_Neighbours->setAutoDefault(false);

  model_ = new ConcordanceModel(this);
  // The files are given before the view is set up, because SeveralFiles decides the column count
  // and whether the file column is moved.
  model_->ShowFiles(source_.files);
  search_ = new ContextSearch(this);
  View = new QTableView(this);
  View->setModel(model_);
  // Of several files each line's file comes first, before its line number.
  if (model_->SeveralFiles()) View->horizontalHeader()->moveSection(ConcordanceModel::FileColumn, 0);
  View->setItemDelegate(new ContextDelegate(View));
  View->setFont(FixedPitchFont(13));
  View->setShowGrid(false);
  View->setWordWrap(false);
  View->verticalHeader()->hide();
  View->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Fixed row heights spare the view from measuring each row of a long concordance.
  View->verticalHeader()->setDefaultSectionSize(View->fontMetrics().height() + 2);
  View->horizontalHeader()->setStretchLastSection(true);
  // Clicking a header does not sort; the order is chosen in the combo box.
  View->horizontalHeader()->setSectionsClickable(false);
  View->setSelectionMode(QAbstractItemView::ExtendedSelection);
  View->setSelectionBehavior(QAbstractItemView::SelectRows);
  View->setEditTriggers(QAbstractItemView::NoEditTriggers);
  View->setTabKeyNavigation(false);  // Tab leaves the table; the arrows move in it
  View->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* copy = new QAction(QStringLiteral("Копировать"), View);
  copy->setShortcut(QKeySequence::Copy);
  // Ctrl+C copies lines only while the table has focus, so the spin box and combo box keep their
  // own copy.
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this, &ConcordanceWindow::CopySelection);
  View->addAction(copy);

  Lab_Status = new QLabel(this);
  // A minimum width of 1 keeps a long status from widening the window.
  Lab_Status->setMinimumWidth(1);
  Lab_Forms = new QLabel(this);
  Lab_Forms->setWordWrap(true);

  auto* top = controls_ = new QHBoxLayout;
  top->addWidget(widthLabel);
  top->addWidget(Spin_Width);
  top->addSpacing(16);
  top->addWidget(orderLabel);
  top->addWidget(Combo_Order);
  top->addStretch(1);
  top->addWidget(But_Neighbours);
  top->addWidget(But_Save);
  AddDispersionButton(top);
  auto* window = new QVBoxLayout(this);
  window->addLayout(top);
  window->addWidget(View, 1);
  window->addWidget(Lab_Status);
  window->addWidget(Lab_Forms);

  widthChanged_ = new QTimer(this);
  widthChanged_->setSingleShot(true);
  widthChanged_->setInterval(300);
  connect(widthChanged_, &QTimer::timeout, this, [this] {
    width_ = static_cast<std::size_t>(Spin_Width->value());
    Search();
  });
  // Each change restarts the 300 ms timer, so typing 120 searches once, for 120, not for 1, 12 and
  // 120.
  connect(Spin_Width, &QSpinBox::valueChanged, widthChanged_, qOverload<>(&QTimer::start));
  connect(Combo_Order, &QComboBox::currentIndexChanged, this, &ConcordanceWindow::OrderChanged);
  connect(But_Save, &QPushButton::clicked, this, &ConcordanceWindow::SaveClick);
  connect(But_Neighbours, &QPushButton::clicked, this, [this] {
    CountOptions options = options_;
    // Word forms are grouped as GroupWordForms last set, not as they were when this window opened.
    options.Lemmas = groupForms_;
    (new CollocatesWindow(dialogs_, source_, words_.front(), options, this, lemma_, grouping_))->show();
  });
  connect(&ordering_, &QFutureWatcher<std::vector<std::uint32_t>>::finished, this, [this] {
    // Show drops the result unless the lines ordered are still those the model holds, as after a
    // new search they are not.
    model_->Show(ordered_, ordering_.result());
    // The worker writes into orderingError_; an empty string means the order was made.
    if (!orderingError_->empty()) dialogs_.Error(this, ErrorReportText(QString::fromStdString(*orderingError_)));
  });
  connect(model_, &ConcordanceModel::CannotCut, this,
          [this](const QString& message) { Lab_Status->setText(ErrorReportText(message)); });
  auto* close = new QAction(this);
  close->setShortcut(QKeySequence::Close);
  connect(close, &QAction::triggered, this, &QWidget::close);
  addAction(close);
  // Escape closes it too, as any secondary window; in the search's progress
  // dialog, a window of its own, Escape stops the search instead.
  auto* escape = new QAction(this);
  escape->setShortcut(Qt::Key_Escape);
  // Escape acts wherever focus is in this window, the table and controls included.
  escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QAction::triggered, this, &QWidget::close);
  addAction(escape);
}

// «в «book.txt»», or of several files «в 3 файлах».
QString SearchedIn(const CountedSource& source) {
  // For one file, its name is quoted.
  if (!source.SeveralFiles()) return QStringLiteral("в «%1»").arg(source.name);
  const std::size_t n = source.Files().size();
  // Russian grammatical number: 1, 21 and 101 take «файле»; 11, 111 and all others take «файлах»,
  // as in «в 21 файле» and «в 12 файлах».
  const bool one = n % 10 == 1 && n % 100 != 11;
  return QStringLiteral("в %1 %2").arg(n).arg(one ? QStringLiteral("файле") : QStringLiteral("файлах"));
}

QString QuotedWords(const std::vector<std::string>& words) {
  constexpr std::size_t kNamed = 3;
  QStringList named;
  for (std::size_t i = 0; i < std::min(words.size(), kNamed); ++i) {
    // The words are held in cp1251 and converted to UTF-8 for display.
    named << QStringLiteral("«%1»").arg(QString::fromStdString(cp1251::ToUtf8(words[i])));
  }
  // Past three, the rest are only counted: five words give three quoted and «ещё 2».
  if (words.size() > kNamed) named << QStringLiteral("ещё %1").arg(words.size() - kNamed);
  return named.join(QStringLiteral(", "));
}

void ConcordanceWindow::Search() {
  // Clearing first keeps lines cut at the old width out of the new results; resetting stopped_ and
  // error_ lets the status show the search as running.
  model_->Clear(BytesToCutFrom(source_));
  error_.clear();
  stopped_ = false;
  // Fitted at once so the left column matches the new width before any line arrives.
  FitColumns();
  search_->Start(source_, SoughtWords(words_), options_, width_,
                 [this](ContextLines&& lines) { LinesFound(std::move(lines)); },
                 [this](bool stopped, const QString& error) { SearchDone(stopped, error); });
  ShowStatus();
}

void ConcordanceWindow::LinesFound(ContextLines&& lines) {
  // Word and line-number widths are refitted only on the first batch; later growth waits for
  // SearchDone.
  const bool wider = model_->Lines().empty();
  model_->Append(std::move(lines));
  if (wider) FitColumns();
  ShowStatus();
}

void ConcordanceWindow::SearchDone(bool stopped, const QString& error) {
  stopped_ = stopped;
  error_ = error;
  // An order chosen during the search was skipped by OrderChanged, so the chosen one is applied
  // now that all lines are in; index 0 needs nothing, since Clear restored the order found.
  if (Combo_Order->currentIndex() != 0) OrderChanged();
  // The final fit covers the longest word and the largest line number of all lines.
  FitColumns();
  ShowStatus();
  if (!error.isEmpty()) dialogs_.Error(this, ErrorReportText(error));
}

void ConcordanceWindow::OrderChanged() {
  if (search_->Running()) return;  // ordered once all lines are in
  const auto order = static_cast<ContextOrder>(Combo_Order->currentIndex());
  std::shared_ptr<const ContextLines> lines = model_->SharedLines();
  // Up to 100000 lines are ordered here on the window's thread; a failure to read the text again
  // shows an error and leaves the shown order as it was.
  if (lines->size() <= kOrderedAtOnce) {
    try {
      model_->Show(lines, OrderedContexts(*lines, order, options_));
    } catch (const std::exception& error) {  // the file changed since it was searched
      dialogs_.Error(this, ErrorReportText(QString::fromUtf8(error.what())));
    }
    return;
  }
  // Remembered so that the finished handler passes these lines to Show, which refuses them if the
  // model has since replaced its lines.
  ordered_ = lines;
  // A fresh string for each run, so an earlier run still finishing writes only into its own.
  orderingError_ = std::make_shared<std::string>();
  // The lambda holds lines and options by value, so the worker keeps the lines alive even if the
  // model lets them go.
  ordering_.setFuture(QtConcurrent::run([lines, order, options = options_, error = orderingError_] {
    try {
      return OrderedContexts(*lines, order, options);
    } catch (const std::exception& e) {
      *error = e.what();
      // On failure it returns an empty order, which Show refuses unless no lines are held, so the
      // shown order stays.
      return std::vector<std::uint32_t>();
    }
  }));
}

void ConcordanceWindow::FitColumns() {
  const QFontMetrics metrics(View->font());
  // Each column gets the focus frame's margin plus one on each side, and one average character.
  const int margin = 2 * (View->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, View) + 1) +
                     metrics.averageCharWidth();
  // Widths are counted in advances of '0', since the view's font is fixed-pitch.
  const auto chars = [&](std::size_t n) { return static_cast<int>(n) * metrics.horizontalAdvance(QLatin1Char('0')); };
  QHeaderView* header = View->horizontalHeader();
  // At least 6 digits, so line numbers up to 999999 share one width; 1234567 gives 7.
  const int lineDigits = std::max<int>(6, static_cast<int>(QString::number(model_->LastLine()).size()));
  header->resizeSection(ConcordanceModel::LineColumn, chars(static_cast<std::size_t>(lineDigits)) + margin);
  header->resizeSection(ConcordanceModel::LeftColumn, chars(width_) + margin);
  if (model_->SeveralFiles()) {
    // File names are counted as 4 to 24 characters; longer ones are elided in the middle.
    const int nameChars = std::clamp(model_->LongestFileName(), 4, kLongestShownFileName);
    header->resizeSection(ConcordanceModel::FileColumn, chars(static_cast<std::size_t>(nameChars)) + margin);
  }
  QFont bold = View->font();
  bold.setBold(true);
  // The word column is sized to 4–30 bold Ш, a wide letter; a 45-character word is measured as 30
  // and elided.
  const std::size_t longest = std::clamp<std::size_t>(model_->LongestWord(), 4, kLongestShownWord);
  header->resizeSection(ConcordanceModel::WordColumn,
                        QFontMetrics(bold).horizontalAdvance(QString(static_cast<int>(longest), u'Ш')) + margin);
}

void ConcordanceWindow::ShowStatus() {
  const std::uint64_t found = model_->Lines().size();
  const QString& words = named_;
  setWindowTitle(QStringLiteral("Где встречается %1 — %2").arg(words, Occurrences(found)));
  const QString where = SearchedIn(source_);
  QString status;
  if (search_->Running()) {
    // While searching, the status shows the count found so far out of listed_, the count the list
    // gave.
    status = QStringLiteral("Поиск %1 %2… найдено %3 из %4")
                 .arg(words, where)
                 .arg(found)
                 .arg(listed_);
  } else if (stopped_ || !error_.isEmpty()) {
    // When stopped or failed, the count found is partial.
    status = QStringLiteral("Поиск %1 остановлен: найдено %2 из %3").arg(words).arg(found).arg(listed_);
  } else {
    status = QStringLiteral("%1 %2: %3").arg(words, where, Occurrences(found));
    // When finished, the list's count is added only if the search found a different number.
    if (found != listed_) status += QStringLiteral(" (в списке — %1)").arg(listed_);
  }
  Lab_Status->setText(status);
}

QString ConcordanceWindow::SelectedLines() const {
  std::vector<int> rows;
  // selectedRows gives view rows in selection order; Written sorts them.
  for (const QModelIndex& index : View->selectionModel()->selectedRows()) rows.push_back(index.row());
  // Returns early because an empty rows vector would make Written write every line.
  if (rows.empty()) return {};
  return QString::fromStdString(model_->Written(rows, ContextFormat::Tsv, width_));
}

void ConcordanceWindow::CopySelection() const {
  try {
    const QString lines = SelectedLines();
    // With nothing selected, the clipboard is left as it was.
    if (!lines.isEmpty()) QGuiApplication::clipboard()->setText(lines);
  } catch (const std::exception& error) {  // the file changed since it was searched
    dialogs_.Error(const_cast<ConcordanceWindow*>(this), ErrorReportText(QString::fromUtf8(error.what())));
  }
}

void ConcordanceWindow::SaveClick() {
  ContextFormat format = ContextFormat::Aligned;
  // Aligned is the format offered first; the dialog may change it, and the name chosen then
  // decides it through ContextsFormatNamedBy.
  const QString fileName = dialogs_.SaveContextsFileName(this, lastSaveName_, format);
  if (fileName.isEmpty()) return;
  format = ContextsFormatNamedBy(fileName, format);
  // Remembered so the next save dialog starts from it.
  lastSaveName_ = fileName;
  try {
    // Writes every line, in the order shown, at the current width; an exception from reading the
    // text again or from writing the file is shown below.
    WriteReportFile(fileName.toStdString(), model_->Written({}, format, width_));
  } catch (const std::exception& error) {
    dialogs_.Error(this, ErrorReportText(QString::fromUtf8(error.what())));
  }
}
