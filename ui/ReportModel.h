// The report's lines as a table of words and counts, so that the list shows
// a million lines at once, each count whole in a column of its own. The
// model can show a part of the lines (those a search finds).
#pragma once

#include <QAbstractTableModel>
#include <optional>
#include <vector>

#include "count/report.h"

class ReportModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { WordColumn, CountColumn };
  // The report line as the report file holds it, in UTF-8.
  static constexpr int LineRole = Qt::UserRole;

  using QAbstractTableModel::QAbstractTableModel;

  void SetWords(ListedWords words, LemmaForms forms = {});
  const ListedWords& Words() const { return words_; }
  // When the words are lemmas: the forms of each.
  const LemmaForms& Forms() const { return forms_; }
  // A lemma's forms, each with its count, most frequent first; empty for a word.
  const FormCounts& FormsOf(std::size_t i) const;
  // Shows only the lines whose indices `shown` lists, in its order; all of
  // them with none.
  void ShowOnly(std::optional<std::vector<std::uint32_t>> shown);
  bool ShowsAll() const { return !shown_; }
  // The index in Words() of a row shown.
  std::size_t LineOf(int row) const { return shown_ ? (*shown_)[static_cast<std::size_t>(row)] : static_cast<std::size_t>(row); }
  // The number of digits of the largest count, for the count column's width.
  int CountDigits() const { return countDigits_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  ListedWords words_;
  LemmaForms forms_;
  std::optional<std::vector<std::uint32_t>> shown_;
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
