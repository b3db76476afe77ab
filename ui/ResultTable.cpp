/*
 * Builds the read-only result tables, whose items carry a sort key in Qt::UserRole and, for
 * numbers, a clipboard text in kCopyRole. NumberCell and TextCell fill the model, NewResultTable
 * sorts by that key, and CopySelectedRows copies the kCopyRole text where it is set and the shown
 * text otherwise.
 */
#include "ui/ResultTable.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QKeySequence>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QString>
#include <QTableView>

QTableView* NewResultTable(QStandardItemModel* model, int stretched, QWidget* parent) {
  // Sorting by the stored value rather than the shown text keeps "999" before "1 117,32". Compared
  // as text, the grouping space and the comma would misorder them.
  model->setSortRole(Qt::UserRole);
  auto* view = new QTableView(parent);
  view->setModel(model);
  view->setSortingEnabled(true);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setTabKeyNavigation(false);  // Tab leaves the table; the arrows move in it
  view->setContextMenuPolicy(Qt::ActionsContextMenu);
  view->verticalHeader()->hide();
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  view->horizontalHeader()->setSectionResizeMode(stretched, QHeaderView::Stretch);
  // Where the numbers take the whole width (a small screen, a large scale),
  // the words keep room to be read and the table scrolls sideways.
  view->horizontalHeader()->setMinimumSectionSize(view->fontMetrics().horizontalAdvance(QStringLiteral("слово слово")));
  // Rows are the font's height plus 4 pixels.
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
  return view;
}

void AddResultKeys(QWidget* window, QTableView* view, std::function<void()> copy) {
  auto* copying = new QAction(QStringLiteral("Копировать"), view);
  copying->setShortcut(QKeySequence::Copy);
  // Ctrl+C fires only while the table itself has focus, so it leaves copying in other widgets
  // alone.
  copying->setShortcutContext(Qt::WidgetShortcut);
  view->addAction(copying);
  QObject::connect(copying, &QAction::triggered, view, std::move(copy));
  auto* closing = new QAction(window);
  closing->setShortcut(Qt::Key_Escape);
  window->addAction(closing);
  QObject::connect(closing, &QAction::triggered, window, &QWidget::close);
}

void CopySelectedRows(const QAbstractItemModel& model, const QItemSelectionModel& selection) {
  QString rows;
  const int columns = model.columnCount();
  for (int row = 0; row < model.rowCount(); ++row) {
    // Rows are visited in the model's row order, and each selected row yields one line.
    if (!selection.isRowSelected(row, {})) continue;
    for (int column = 0; column < columns; ++column) {
      const QModelIndex cell = model.index(row, column);
      const QVariant copied = cell.data(kCopyRole);
      // Cells are joined by a tab, and the last cell of a row ends with a newline.
      rows += (copied.isValid() ? copied : cell.data()).toString() + (column + 1 < columns ? u'\t' : u'\n');
    }
  }
  if (!rows.isEmpty()) QGuiApplication::clipboard()->setText(rows);
}

QString ShownNumber(double value, int decimals) {
  QString digits = QString::number(value, 'f', decimals);
  // The sign is taken off before grouping so that it is not counted as a digit. For example, -1234
  // becomes "1234", then "1 234", then "-1 234".
  const bool negative = digits.startsWith(u'-');
  if (negative) digits.remove(0, 1);
  qsizetype point = digits.indexOf(u'.');
  if (point >= 0) digits[point] = u',';
  else point = digits.size();
  // Spaces are inserted from the decimal point leftward, so earlier insert positions stay valid.
  // For example, "1117,32" has its point at 4, which gives one insert at 1: "1 117,32".
  for (qsizetype at = point - 3; at > 0; at -= 3) digits.insert(at, QChar(0x00A0));
  return negative ? u'-' + digits : digits;
}

QStandardItem* NumberCell(double value, int decimals) {
  auto* item = new QStandardItem(ShownNumber(value, decimals));
  item->setData(value, Qt::UserRole);
  // The copied text has plain digits and a decimal point, for example 1117.32.
  item->setData(QString::number(value, 'f', decimals), kCopyRole);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  item->setEditable(false);
  return item;
}

QStandardItem* TextCell(const QString& text) {
  auto* item = new QStandardItem(text);
  item->setData(text, Qt::UserRole);
  item->setEditable(false);
  return item;
}
