/*
 * Copies the selected rows of a table to the clipboard as tab-separated lines of each cell's shown
 * text.
 */
#include "ui/TableCopy.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QString>

void CopySelectedRows(const QAbstractItemModel& model, const QItemSelectionModel& selection) {
  QString rows;
  const int columns = model.columnCount();
  for (int row = 0; row < model.rowCount(); ++row) {
    if (!selection.isRowSelected(row, {})) continue;
    for (int column = 0; column < columns; ++column) {
      // Only the display text is used here, with a tab between cells and a newline after each row.
      rows += model.index(row, column).data().toString() + (column + 1 < columns ? u'\t' : u'\n');
    }
  }
  if (!rows.isEmpty()) QGuiApplication::clipboard()->setText(rows);
}
