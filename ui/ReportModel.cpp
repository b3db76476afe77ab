#include "ui/ReportModel.h"

#include <algorithm>
#include <climits>

#include "encoding/codepage.h"

namespace {

constexpr std::size_t kLongestShownWord = 200;

int Digits(std::uint64_t n) { return n < 10 ? 1 : 1 + Digits(n / 10); }

}  // namespace

QString ShownWord(std::string_view word) {
  if (word.size() <= kLongestShownWord) return QString::fromStdString(cp1251::ToUtf8(word));
  return QString::fromStdString(cp1251::ToUtf8(word.substr(0, kLongestShownWord))) + u'…';
}

void ReportModel::SetWords(ListedWords words, LemmaForms forms) {
  beginResetModel();
  words_ = std::move(words);
  forms_ = std::move(forms);
  shown_.reset();
  countDigits_ = Digits(words_.LargestCount());
  endResetModel();
}

const FormCounts& ReportModel::FormsOf(std::size_t i) const {
  static const FormCounts kNone;
  if (forms_.empty()) return kNone;
  const auto found = forms_.find(std::string(words_.Word(i)));
  return found == forms_.end() ? kNone : found->second;
}

// "стол: стола 7, стол 5, столу 3": a lemma's forms with their counts, the
// first few of them.
QString FormsNote(std::string_view lemma, const FormCounts& forms) {
  constexpr std::size_t kShown = 12;
  QStringList shown;
  for (std::size_t k = 0; k < std::min(forms.size(), kShown); ++k) {
    shown << QStringLiteral("%1 %2").arg(ShownWord(forms[k].first)).arg(forms[k].second);
  }
  if (forms.size() > kShown) shown << QStringLiteral("… ещё %1").arg(forms.size() - kShown);
  return ShownWord(lemma) + QStringLiteral(": ") + shown.join(QStringLiteral(", "));
}

void ReportModel::ShowOnly(std::optional<std::vector<std::uint32_t>> shown) {
  beginResetModel();
  shown_ = std::move(shown);
  endResetModel();
}

int ReportModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(std::min<std::size_t>(shown_ ? shown_->size() : words_.size(), INT_MAX));
}

int ReportModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant ReportModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const std::size_t i = LineOf(index.row());
  const std::string_view word = words_.Word(i);
  switch (role) {
    case Qt::DisplayRole:
      if (index.column() == WordColumn) return ShownWord(word);
      return GroupedDigits(words_.Count(i));
    case Qt::ToolTipRole: {
      // The whole word where its column is too narrow for it; a lemma's forms.
      const FormCounts& forms = FormsOf(i);
      if (forms.size() > 1 || (forms.size() == 1 && forms[0].first != word)) return FormsNote(word, forms);
      return index.column() == WordColumn ? ShownWord(word) : QVariant();
    }
    case Qt::TextAlignmentRole:
      return index.column() == CountColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case LineRole: {
      const std::string line = words_.Line(i);
      if (word.size() <= kLongestShownWord) return QString::fromStdString(cp1251::ToUtf8(line));
      return ShownWord(word) + QString::fromStdString(cp1251::ToUtf8(std::string_view(line).substr(word.size())));
    }
    default:
      return {};
  }
}

namespace {

QString Grouped(QString digits) {
  for (auto at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QChar(0x00A0));
  return digits;
}

}  // namespace

QString GroupedDigits(std::uint64_t number) { return Grouped(QString::number(number)); }

QString GroupedZeros(int digits) { return Grouped(QString(digits, u'0')); }
