// The selected rows of a table put on the clipboard, as the lists are copied.
#pragma once

class QAbstractItemModel;
class QItemSelectionModel;

// Each selected row as a line of its cells split by tabs; nothing when no
// row is selected, so that the clipboard keeps what it held.
void CopySelectedRows(const QAbstractItemModel& model, const QItemSelectionModel& selection);
