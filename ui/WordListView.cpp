#include "ui/WordListView.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>

#include "count/formats.h"
#include "count/perfileformats.h"
#include "ui/ReportModel.h"

namespace {

// Counts of up to 12 digits fit without a change of width; at least three.
constexpr int kLeastDigits = 3;
// A file's name longer than this many characters is shortened in its header.
constexpr int kLongestHeader = 18;
// The word column beside files' columns, at least, in characters.
constexpr int kLeastWordWidth = 14;

// Files' names shortened in the middle to their column's width: the folder's
// start and the file's name stay. Shortened here, as styles differ in
// whether they shorten a header's text.
class NamesHeader : public QHeaderView {
 public:
  explicit NamesHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) { setSectionsClickable(true); }

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
    int room = sectionSize(logicalIndex) - 2 * margin;
    if (option->sortIndicator != QStyleOptionHeader::None) {
      room -= style()->pixelMetric(QStyle::PM_HeaderMarkSize, option, this) + margin;
    }
    option->text = option->fontMetrics.elidedText(option->text, Qt::ElideMiddle, std::max(room, 0));
  }
};

}  // namespace

WordListView::WordListView(ReportModel* model, QWidget* parent) : QTableView(parent), model_(model) {
  setHorizontalHeader(new NamesHeader(this));
  setModel(model);
  setShowGrid(false);
  setWordWrap(false);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);  // Tab leaves the list; the arrows move in it
  setAlternatingRowColors(true);  // a count stands far from its word in a wide window
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideRight);
  // The word column takes what the count column leaves of the list's width,
  // which the vertical scroll bar narrows when it comes.
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setSectionResizeMode(ReportModel::WordColumn, QHeaderView::Stretch);
  horizontalHeader()->setSectionResizeMode(ReportModel::CountColumn, QHeaderView::Fixed);
  // The header, shown with files' columns, orders the rows: a click, again
  // for the other way, a third time for the list's own order.
  horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  horizontalHeader()->setSortIndicatorClearable(true);
  horizontalHeader()->setHighlightSections(false);
  setSortingEnabled(true);
  connect(model, &QAbstractItemModel::modelReset, this, &WordListView::FitColumns);

  FitColumns();
}

int WordListView::CountColumnWidth() const {
  const int digits = std::max(model_->CountDigits(), kLeastDigits);
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  return fontMetrics().horizontalAdvance(GroupedZeros(digits)) + 2 * margin + fontMetrics().averageCharWidth();
}

void WordListView::FitColumns() {
  QHeaderView* header = horizontalHeader();
  if (header->sortIndicatorSection() != model_->SortColumn()) {
    header->setSortIndicator(model_->SortColumn(), header->sortIndicatorOrder());
  }
  header->resizeSection(ReportModel::CountColumn, CountColumnWidth());
  // Rows as close as the font allows, as the list box's were.
  verticalHeader()->setMinimumSectionSize(fontMetrics().height());
  verticalHeader()->setDefaultSectionSize(fontMetrics().height());
  FitFileColumns();
}

void WordListView::ClearHeaderOrder() { horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); }

// One text: the word column takes the room the count leaves, as always.
// Files' columns: each as wide as its count or its name (up to a length),
// the word column what they leave but never narrow; the list scrolls sideways.
void WordListView::FitFileColumns() {
  QHeaderView* header = horizontalHeader();
  const bool files = !model_->Columns().empty();
  header->setVisible(files);
  setHorizontalScrollBarPolicy(files ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  if (!files) {
    header->setSectionResizeMode(ReportModel::WordColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(ReportModel::CountColumn, QHeaderView::Fixed);
    return;
  }
  header->setSectionResizeMode(ReportModel::WordColumn, QHeaderView::Interactive);
  header->setSectionResizeMode(ReportModel::CountColumn, QHeaderView::Interactive);
  header->resizeSection(ReportModel::CountColumn,
                        std::max(CountColumnWidth(), FileColumnWidth(ReportModel::CountColumn)));
  int others = header->sectionSize(ReportModel::CountColumn);
  for (int column = ReportModel::FilesColumn; column < model_->columnCount(); ++column) {
    header->setSectionResizeMode(column, QHeaderView::Interactive);
    header->resizeSection(column, FileColumnWidth(column));
    others += header->sectionSize(column);
  }
  const int least = fontMetrics().averageCharWidth() * kLeastWordWidth;
  header->resizeSection(ReportModel::WordColumn, std::max(least, viewport()->width() - others));
}

// A number's width or the header's name, whichever is wider, the name cut
// at kLongestHeader characters.
int WordListView::FileColumnWidth(int column) const {
  const QFontMetrics names(horizontalHeader()->font());
  const QString name = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) +
                      style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, horizontalHeader());
  const int named = std::min(names.horizontalAdvance(name), names.averageCharWidth() * kLongestHeader) + margins;
  return std::max(CountColumnWidth(), named);
}

void WordListView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  if (!model_->Columns().empty()) FitFileColumns();
}

void WordListView::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitColumns();
}

QString WordListView::SelectedLines() const {
  QList<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows << index.row();
  std::sort(rows.begin(), rows.end());
  CountReport selected;
  LemmaForms selectedForms;
  for (int row : rows) {
    const std::size_t i = model_->LineOf(row);
    selected.Words.Append(model_->Words().Word(i), model_->Words().Count(i));
    const FormCounts& forms = model_->FormsOf(i);
    if (!forms.empty()) selectedForms.emplace(std::string(model_->Words().Word(i)), forms);
  }
  if (!selectedForms.empty()) selected.Forms = std::make_shared<const LemmaForms>(std::move(selectedForms));
  const FileColumns& files = model_->Columns();
  if (!files.empty()) {
    if (rows.isEmpty()) return {};
    return QString::fromStdString(FormattedPerFile(selected, files.Counts(), files.Names(), ListFormat::Tsv));
  }
  return QString::fromStdString(FormattedList(std::move(selected), ListFormat::Tsv, ReportEncoding::Utf8));
}

void WordListView::CopySelection() const {
  const QString lines = SelectedLines();
  if (!lines.isEmpty()) QGuiApplication::clipboard()->setText(lines);
}

void WordListView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addActions(actions());
  menu.exec(event->globalPos());
}

void WordListView::ShowDropHint(bool shown) {
  dropHint_ = shown;
  viewport()->update();
}

void WordListView::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  if (!dropHint_) return;
  QPainter painter(viewport());
  QPen pen(palette().color(QPalette::Highlight), 2, Qt::DashLine);
  painter.setPen(pen);
  painter.drawRect(viewport()->rect().adjusted(1, 1, -2, -2));
  painter.setPen(palette().color(QPalette::Text));
  painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("Отпустите файл, чтобы посчитать его слова"));
}
