// A concordance's lines as a table: the line number, the left context
// (right-aligned, so that the words sought stand in one column), the word,
// and the right context; of several files, each line's file too. Texts are cut from the text only for the rows
// shown, so that a million lines show at once and ten million fit in memory.
#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <set>
#include <vector>

#include "count/concordance.h"
#include "count/contextformats.h"
#include "ui/ContextSearch.h"

class ConcordanceModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // FileColumn only when lines of several files are shown; the window shows it first.
  enum Column { LineColumn, LeftColumn, WordColumn, RightColumn, FileColumn };

  using QAbstractTableModel::QAbstractTableModel;

  // Adds lines found after those held, shown after them.
  void Append(ContextLines&& lines);
  // Lets the lines go (to whoever still holds them) and starts afresh, the
  // lines to come cut from `bytes` (a file read again, the pasted text);
  // with none, each batch's own bytes are held.
  void Clear(std::shared_ptr<const ContextBytes> bytes = {});
  const ContextLines& Lines() const { return *lines_; }
  // The files searched in turn, which the lines' file numbers name: with
  // more than one, a column shows each line's, and copies and saves name it.
  void ShowFiles(std::shared_ptr<const std::vector<CountedFile>> files);
  bool SeveralFiles() const { return files_ && files_->size() > 1; }
  // The characters of the longest file name, for the column's width.
  int LongestFileName() const;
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
  // searched): told once for each file, after the row is drawn without them.
  void CannotCut(const QString& message);

 private:
  // A line's file as written out: its name, of several; nothing of one.
  const std::string* FileNamed(std::size_t i, const std::vector<std::string>& names) const;

  std::shared_ptr<ContextLines> lines_ = std::make_shared<ContextLines>();
  std::shared_ptr<const std::vector<CountedFile>> files_;
  std::vector<std::uint32_t> shown_;  // indices into lines_, in the order shown, when ordered_
  bool ordered_ = false;              // else they are shown in the order found
  std::size_t longestWord_ = 0;
  std::uint64_t lastLine_ = 0;
  mutable std::set<std::uint32_t> cannotCutTold_;  // the files whose change has been told of
};
