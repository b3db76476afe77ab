// The tables of results beside the word list (the words near a word, the
// keywords): read-only, sorted by a click on a header, copied by rows.
#pragma once

class QAbstractItemModel;
class QItemSelectionModel;
class QStandardItemModel;
class QTableView;
class QWidget;

// A table of `model`, sorted by its items' Qt::UserRole: rows selected
// whole, Tab leaving it, the numbers as wide as they need and the column
// `stretched` the rest.
QTableView* NewResultTable(QStandardItemModel* model, int stretched, QWidget* parent);

// Each selected row as a line of its cells split by tabs; nothing when no
// row is selected, so that the clipboard keeps what it held.
void CopySelectedRows(const QAbstractItemModel& model, const QItemSelectionModel& selection);
