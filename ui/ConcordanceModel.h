// A concordance's lines as a table: the line number, the left context
// (right-aligned, so that the words sought stand in one column), the word,
// and the right context. Texts are made only for the rows shown, so that a
// million lines show at once.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "count/concordance.h"
#include "count/contextformats.h"

class ConcordanceModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { LineColumn, LeftColumn, WordColumn, RightColumn };

  using QAbstractTableModel::QAbstractTableModel;

  // Adds lines found after those held, shown after them.
  void Append(ContextLines&& lines);
  void Clear();
  // Shows the lines in `order`.
  void Order(ContextOrder order, const CountOptions& options);
  const ContextLines& Lines() const { return lines_; }
  // The index in Lines() of a row shown.
  std::size_t LineOf(int row) const { return shown_[static_cast<std::size_t>(row)]; }
  // The characters of the longest word held, and the largest line number,
  // for the columns' widths.
  std::size_t LongestWord() const { return longestWord_; }
  std::uint64_t LastLine() const { return lastLine_; }
  // The rows given (all, with none) in `format`, in the order shown.
  std::string Written(std::vector<int> rows, ContextFormat format, std::size_t width) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  ContextLines lines_;
  std::vector<std::size_t> shown_;  // indices into lines_, in the order shown
  std::size_t longestWord_ = 0;
  std::uint64_t lastLine_ = 0;
};
