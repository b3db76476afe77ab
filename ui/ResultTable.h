// The tables of results beside the word list (the words near a word, the
// keywords): read-only, sorted by a click on a header, copied by rows.
#pragma once

#include <Qt>
#include <functional>

class QAbstractItemModel;
class QItemSelectionModel;
class QStandardItem;
class QStandardItemModel;
class QString;
class QTableView;
class QWidget;

// A table of `model`, sorted by its items' Qt::UserRole: rows selected
// whole, Tab leaving it, the numbers as wide as they need and the column
// `stretched` the rest.
QTableView* NewResultTable(QStandardItemModel* model, int stretched, QWidget* parent);

// The keys of a window of results: Ctrl+C in its table (and «Копировать» in
// the table's menu) runs `copy`, Escape closes the window.
void AddResultKeys(QWidget* window, QTableView* view, std::function<void()> copy);

// Each selected row as a line of its cells split by tabs; nothing when no
// row is selected, so that the clipboard keeps what it held.
void CopySelectedRows(const QAbstractItemModel& model, const QItemSelectionModel& selection);

// What a cell gives to the clipboard where that differs from what it shows.
inline constexpr int kCopyRole = Qt::UserRole + 1;

// A number as the window shows it: digits grouped by non-breaking spaces as in the
// list, a decimal
// comma (1 117,32); sorted by its value, copied as the saved files write it
// (1117.32), so that a spreadsheet reads it whatever its language.
QStandardItem* NumberCell(double value, int decimals = 0);
QString ShownNumber(double value, int decimals = 0);
// A word or a label, sorted by its text.
QStandardItem* TextCell(const QString& text);
