// The list of words and counts: the word column takes the room there is and
// shortens a word too long for it with "…" (its whole text in a tooltip); the
// count column is always wide enough for the largest count, right-aligned.
// Rows can be selected and copied as "word<TAB>count" lines (the window's
// «Копировать», in its context menu too). Several files counted together
// add a column a file (FileColumns): the list then shows its header, a click
// on which orders the rows by that column, and scrolls sideways. A table view,
// which lays out no item per row: a list of millions shows at once.
#pragma once

#include <QTableView>

class ReportModel;

class WordListView : public QTableView {
  Q_OBJECT

 public:
  WordListView(ReportModel* model, QWidget* parent);

  // The selected rows as "word<TAB>count" lines, each ended by LF, words whole;
  // with files' columns, the counter's per-file TSV, its header line first.
  QString SelectedLines() const;
  void CopySelection() const;
  // Whether a file dragged over the window would be counted: the list says so.
  void ShowDropHint(bool shown);
  // The width the count column takes for the counts shown now.
  int CountColumnWidth() const;
  // Back to the list's own order, where a header click ordered it otherwise.
  void ClearHeaderOrder();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitColumns();
  void FitFileColumns();
  int FileColumnWidth(int column) const;

  ReportModel* model_;
  bool dropHint_ = false;
};
