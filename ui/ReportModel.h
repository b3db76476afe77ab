// The report's lines as a table of words and counts, so that the list shows
// a million lines at once, each count whole in a column of its own. The
// model can show a part of the lines (those a search finds).
#pragma once

#include <QAbstractTableModel>
#include <optional>
#include <vector>

#include "count/report.h"
#include "ui/FileColumns.h"

class ReportModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Several files counted add «Файлов» and a column a file (FileColumns).
  enum Column { WordColumn, CountColumn, FilesColumn };
  // The report line as the report file holds it, in UTF-8.
  static constexpr int LineRole = Qt::UserRole;

  using QAbstractTableModel::QAbstractTableModel;

  // The header's order stays while the files' columns are the same.
  void SetWords(ListedWords words, std::shared_ptr<const LemmaForms> forms = nullptr, FileColumns columns = {});
  const ListedWords& Words() const { return words_; }
  const FileColumns& Columns() const { return columns_; }
  // When the words are lemmas: the forms of each.
  const std::shared_ptr<const LemmaForms>& Forms() const { return forms_; }
  // A lemma's forms, each with its count, most frequent first; empty for a word.
  const FormCounts& FormsOf(std::size_t i) const;
  // Shows only the lines whose indices `shown` lists, in its order; all of
  // them with none.
  void ShowOnly(std::optional<std::vector<std::uint32_t>> shown);
  bool ShowsAll() const { return !shown_; }
  // The index in Words() of a row shown.
  std::size_t LineOf(int row) const {
    return ListedLineOf(order_ ? (*order_)[static_cast<std::size_t>(row)] : static_cast<std::size_t>(row));
  }
  // The same in the list's own order, whatever order a header click asked.
  std::size_t ListedLineOf(int row) const {
    return shown_ ? (*shown_)[static_cast<std::size_t>(row)] : static_cast<std::size_t>(row);
  }
  // The column the rows are ordered by with a click on its header; -1 for the list's own order.
  int SortColumn() const { return sortColumn_; }
  // The number of digits of the largest count, for the count column's width.
  int CountDigits() const { return countDigits_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // The rows shown put in the order of a column, on top of the list's own;
  // column -1 gives the list's own back.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  const FormCounts* FormsPointer(std::size_t i) const;
  void Order();

  ListedWords words_;
  std::shared_ptr<const LemmaForms> forms_;  // none when the words are no lemmas
  FileColumns columns_;
  std::optional<std::vector<std::uint32_t>> shown_;
  // The rows shown in a header's order: places among those shown.
  std::optional<std::vector<std::uint32_t>> order_;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  int countDigits_ = 1;
};

// A number as the window shows it, its digits grouped by threes: 10 000 000
// (a space that never breaks). Files keep plain digits.
QString GroupedDigits(std::uint64_t number);
// The digits of `digits` zeros so grouped, for the width a count takes.
QString GroupedZeros(int digits);

// A word as the list shows it, in UTF-8: a word of millions of letters (no
// word of any language) by its start and a "…"; Save still writes it whole.
QString ShownWord(std::string_view word);
// A lemma and its forms with their counts, the first dozen: "стол: стола 7, стол 5".
QString FormsNote(std::string_view lemma, const FormCounts& forms);
