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
#include "ui/ReportModel.h"

namespace {

// Counts of up to 12 digits fit without a change of width; at least three.
constexpr int kLeastDigits = 3;

}  // namespace

WordListView::WordListView(ReportModel* model, QWidget* parent) : QTableView(parent), model_(model) {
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
  connect(model, &QAbstractItemModel::modelReset, this, &WordListView::FitColumns);

  FitColumns();
}

int WordListView::CountColumnWidth() const {
  const int digits = std::max(model_->CountDigits(), kLeastDigits);
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  return fontMetrics().horizontalAdvance(GroupedZeros(digits)) + 2 * margin + fontMetrics().averageCharWidth();
}

void WordListView::FitColumns() {
  horizontalHeader()->resizeSection(ReportModel::CountColumn, CountColumnWidth());
  // Rows as close as the font allows, as the list box's were.
  verticalHeader()->setMinimumSectionSize(fontMetrics().height());
  verticalHeader()->setDefaultSectionSize(fontMetrics().height());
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
  for (int row : rows) {
    const std::size_t i = model_->LineOf(row);
    selected.Words.Append(model_->Words().Word(i), model_->Words().Count(i));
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
