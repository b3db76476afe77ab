/*
 * A table model over a word list: a word column, a total column and one column per counted file.
 * Its rows can be limited to those found and sorted by a header. SetWords and ShowOnly reset the
 * model and recompute the order; sort recomputes it only when the column or direction changes.
 * order_ holds a permutation of the shown rows, null for the list's own order, and counts are
 * shown with their digits grouped by no-break spaces.
 */
#include "ui/ReportModel.h"

#include <algorithm>
#include <climits>
#include <numeric>

#include "encoding/codepage.h"

namespace {

constexpr std::size_t kLongestShownWord = 200;

int Digits(std::uint64_t n) { return n < 10 ? 1 : 1 + Digits(n / 10); }

}  // namespace

QString ShownWord(std::string_view word) {
  // Cut by bytes: the first 200 bytes are converted, then an ellipsis is added.
  if (word.size() <= kLongestShownWord) return QString::fromStdString(cp1251::ToUtf8(word));
  return QString::fromStdString(cp1251::ToUtf8(word.substr(0, kLongestShownWord))) + u'…';
}

void ReportModel::SetWords(ListedWords words, std::shared_ptr<const LemmaForms> forms, FileColumns columns) {
  beginResetModel();
  // A change in the number of file columns drops a header sort, which could point to a column that
  // is gone; the same number keeps it.
  if (columns.size() != columns_.size()) sortColumn_ = -1;  // another count's columns
  words_ = std::move(words);
  forms_ = std::move(forms);
  columns_ = std::move(columns);
  shown_.reset();
  // countDigits_ is the width of the largest count: 5 for 12345, and 1 for 0.
  countDigits_ = Digits(words_.LargestCount());
  Order();
  endResetModel();
}

const FormCounts* ReportModel::FormsPointer(std::size_t i) const {
  const FormCounts& forms = FormsOf(i);
  return forms.empty() ? nullptr : &forms;
}

void ReportModel::sort(int column, Qt::SortOrder order) {
  if (column == sortColumn_ && order == sortOrder_) return;
  beginResetModel();
  // A column past the last falls back to the list's own order.
  sortColumn_ = column < columnCount() ? column : -1;
  sortOrder_ = order;
  Order();
  endResetModel();
}

// A stable sort of the rows shown: rows that tie keep the list's order,
// descending too.
void ReportModel::Order() {
  order_.reset();
  if (sortColumn_ < 0) return;
  // Row numbers 0 to rowCount()-1 of the shown rows, which ListedLineOf maps to word indices.
  std::vector<std::uint32_t> rows(static_cast<std::size_t>(rowCount()));
  std::iota(rows.begin(), rows.end(), 0u);
  const bool descending = sortOrder_ == Qt::DescendingOrder;
  if (sortColumn_ == WordColumn) {
    std::stable_sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
      const std::string_view x = words_.Word(ListedLineOf(static_cast<int>(a)));
      const std::string_view y = words_.Word(ListedLineOf(static_cast<int>(b)));
      // Descending swaps the arguments instead of reversing the result, so equal words keep the
      // list's order in both directions.
      return descending ? cp1251::CompareLines(y, x) < 0 : cp1251::CompareLines(x, y) < 0;
    });
  } else {
    // Each row's number made once: a file's column is looked up, not held.
    std::vector<std::uint64_t> keys(rows.size());
    for (std::uint32_t row : rows) {
      const std::size_t i = ListedLineOf(static_cast<int>(row));
      // keys is indexed by row number, which equals each row's place in rows before sorting.
      keys[row] = sortColumn_ == CountColumn
                      ? words_.Count(i)
                      : columns_.Value(sortColumn_ - FilesColumn, words_.Word(i), FormsPointer(i));
    }
    std::stable_sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
      return descending ? keys[a] > keys[b] : keys[a] < keys[b];
    });
  }
  order_ = std::move(rows);
}

const FormCounts& ReportModel::FormsOf(std::size_t i) const {
  static const FormCounts kNone;
  if (!forms_) return kNone;
  // Looked up by the word's text. A missing map or word gives the static empty kNone, so the
  // reference returned stays valid.
  const auto found = forms_->find(std::string(words_.Word(i)));
  return found == forms_->end() ? kNone : found->second;
}

// "стол: стола 7, стол 5, столу 3": a lemma's forms with their counts, the
// first few of them.
QString FormsNote(std::string_view lemma, const FormCounts& forms) {
  constexpr std::size_t kShown = 12;
  QStringList shown;
  for (std::size_t k = 0; k < std::min(forms.size(), kShown); ++k) {
    shown << QStringLiteral("%1 %2").arg(ShownWord(forms[k].first)).arg(forms[k].second);
  }
  // Fifteen forms show twelve, then "… ещё 3".
  if (forms.size() > kShown) shown << QStringLiteral("… ещё %1").arg(forms.size() - kShown);
  return ShownWord(lemma) + QStringLiteral(": ") + shown.join(QStringLiteral(", "));
}

void ReportModel::ShowOnly(std::optional<std::vector<std::uint32_t>> shown) {
  beginResetModel();
  shown_ = std::move(shown);
  // Ordering again applies the header sort to the new set of rows; nullopt shows every row.
  Order();
  endResetModel();
}

int ReportModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // Capped at INT_MAX, as Qt counts rows in int.
  return static_cast<int>(std::min<std::size_t>(shown_ ? shown_->size() : words_.size(), INT_MAX));
}

int ReportModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : FilesColumn + columns_.size();
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const bool number = section != WordColumn;
  switch (role) {
    case Qt::DisplayRole:
      if (section == WordColumn) return QStringLiteral("Слово");
      if (section == CountColumn) return QStringLiteral("Всего");
      return columns_.Header(section - FilesColumn);
    case Qt::ToolTipRole:
      if (section < FilesColumn) return {};
      return columns_.HeaderTip(section - FilesColumn);
    case Qt::TextAlignmentRole:
      return number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::InitialSortOrderRole:  // the largest numbers first, the words from а
      return static_cast<int>(number ? Qt::DescendingOrder : Qt::AscendingOrder);
    default:
      return {};
  }
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const std::size_t i = LineOf(index.row());
  const std::string_view word = words_.Word(i);
  switch (role) {
    case Qt::DisplayRole:
      if (index.column() == WordColumn) return ShownWord(word);
      if (index.column() == CountColumn) return GroupedDigits(words_.Count(i));
      return GroupedDigits(columns_.Value(index.column() - FilesColumn, word, FormsPointer(i)));
    case Qt::ToolTipRole: {
      // The whole word where its column is too narrow for it; a lemma's forms.
      const FormCounts& forms = FormsOf(i);
      // A lemma's forms are shown when it has several, or when its only form differs from the
      // word. Otherwise the word column shows the word, still cut at 200 bytes.
      if (forms.size() > 1 || (forms.size() == 1 && forms[0].first != word)) return FormsNote(word, forms);
      return index.column() == WordColumn ? ShownWord(word) : QVariant();
    }
    case Qt::TextAlignmentRole:
      return index.column() != WordColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case LineRole: {
      const std::string line = words_.Line(i);
      if (word.size() <= kLongestShownWord) return QString::fromStdString(cp1251::ToUtf8(line));
      // The line is taken to begin with the word. Its first word.size() bytes are replaced by the
      // shortened word, and the rest is converted as it is.
      return ShownWord(word) + QString::fromStdString(cp1251::ToUtf8(std::string_view(line).substr(word.size())));
    }
    default:
      return {};
  }
}

namespace {

QString Grouped(QString digits) {
  // A no-break space goes in every three digits from the right. For "1234567" one goes before
  // index 4, then one before index 1, giving "1 234 567"; three digits or fewer get none.
  for (auto at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QChar(0x00A0));
  return digits;
}

}  // namespace

QString GroupedDigits(std::uint64_t number) { return Grouped(QString::number(number)); }

// Zeros grouped the same way: 5 gives "00 000".
QString GroupedZeros(int digits) { return Grouped(QString(digits, u'0')); }
