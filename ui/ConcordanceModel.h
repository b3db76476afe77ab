// A concordance's lines as a table: the line number, the left context
// (right-aligned, so that the words sought stand in one column), the word,
// and the right context. Texts are made only for the rows shown, so that a
// million lines show at once.
#pragma once

#include <QAbstractTableModel>
#include <memory>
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
  // Lets the lines go (to whoever still holds them) and starts afresh.
  void Clear();
  const ContextLines& Lines() const { return *lines_; }
  // The lines held, for reading off the window's thread: they change only
  // by Append, which a caller must not make meanwhile.
  std::shared_ptr<const ContextLines> SharedLines() const { return lines_; }
  // Shows the lines in `order`, made of `lines`: nothing when these are no longer held.
  void Show(const std::shared_ptr<const ContextLines>& lines, std::vector<std::size_t> order);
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
  std::shared_ptr<ContextLines> lines_ = std::make_shared<ContextLines>();
  std::vector<std::size_t> shown_;  // indices into lines_, in the order shown
  std::size_t longestWord_ = 0;
  std::uint64_t lastLine_ = 0;
};
