#include "ui/ResultTable.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QString>
#include <QTableView>

QTableView* NewResultTable(QStandardItemModel* model, int stretched, QWidget* parent) {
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
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
  return view;
}

void CopySelectedRows(const QAbstractItemModel& model, const QItemSelectionModel& selection) {
  QString rows;
  const int columns = model.columnCount();
  for (int row = 0; row < model.rowCount(); ++row) {
    if (!selection.isRowSelected(row, {})) continue;
    for (int column = 0; column < columns; ++column) {
      rows += model.index(row, column).data().toString() + (column + 1 < columns ? u'\t' : u'\n');
    }
  }
  if (!rows.isEmpty()) QGuiApplication::clipboard()->setText(rows);
}
