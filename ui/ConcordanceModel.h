// A concordance's lines as a table: the line number, the left context
// (right-aligned, so that the words sought stand in one column), the word,
// and the right context. Texts are cut from the text only for the rows
// shown, so that a million lines show at once and ten million fit in memory.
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
  // Lets the lines go (to whoever still holds them) and starts afresh, the
  // lines to come cut from `bytes` (a file read again, the pasted text);
  // with none, each batch's own bytes are held.
  void Clear(std::shared_ptr<const ContextBytes> bytes = {});
  const ContextLines& Lines() const { return *lines_; }
  // The lines held, for reading off the window's thread: they change only
  // by Append, which a caller must not make meanwhile.
  std::shared_ptr<const ContextLines> SharedLines() const { return lines_; }
  // Shows the lines in `order`, made of `lines`: nothing when these are no longer held.
  void Show(const std::shared_ptr<const ContextLines>& lines, std::vector<std::uint32_t> order);
  // The index in Lines() of a row shown.
  std::size_t LineOf(int row) const {
    return ordered_ ? shown_[static_cast<std::size_t>(row)] : static_cast<std::size_t>(row);
  }
  // The characters of the longest word held, and the largest line number,
  // for the columns' widths.
  std::size_t LongestWord() const { return longestWord_; }
  std::uint64_t LastLine() const { return lastLine_; }
  // The rows given (all, with none) in `format`, in the order shown. Throws
  // FileError when the text cannot be read again as it was.
  std::string Written(std::vector<int> rows, ContextFormat format, std::size_t width) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  // A row's texts could not be cut (the file changed since it was
  // searched): told once, after the row is drawn without them.
  void CannotCut(const QString& message);

 private:
  std::shared_ptr<ContextLines> lines_ = std::make_shared<ContextLines>();
  std::vector<std::uint32_t> shown_;  // indices into lines_, in the order shown, when ordered_
  bool ordered_ = false;              // else they are shown in the order found
  std::size_t longestWord_ = 0;
  std::uint64_t lastLine_ = 0;
  mutable bool cannotCutTold_ = false;
};
