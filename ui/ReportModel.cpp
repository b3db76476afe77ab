#include "ui/ReportModel.h"

#include <QSize>

#include "platform/codepage.h"

namespace {

constexpr int kItemHeight = 13;
constexpr std::size_t kLongestShownWord = 200;

// A word of millions of letters (no word of any language) is shown by its
// start and a "…"; Save still writes it whole.
std::string Shown(std::string_view line) {
  const std::size_t wordEnd = line.find(' ');
  if (wordEnd == std::string_view::npos || wordEnd <= kLongestShownWord) return cp1251::ToUtf8(line);
  return cp1251::ToUtf8(line.substr(0, kLongestShownWord)) + "…" + cp1251::ToUtf8(line.substr(wordEnd));
}

}  // namespace

void ReportModel::SetLines(LineList lines) {
  beginResetModel();
  lines_ = std::move(lines);
  widest_ = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string_view line = lines_[i];
    const std::size_t wordEnd = std::min(line.find(' '), line.size());
    const std::size_t shown = wordEnd <= kLongestShownWord ? line.size() : line.size() - wordEnd + kLongestShownWord + 1;
    widest_ = std::max(widest_, shown);
  }
  endResetModel();
}

int ReportModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(std::min<std::size_t>(lines_.size(), INT_MAX));
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) {
    return QString::fromStdString(Shown(lines_[static_cast<std::size_t>(index.row())]));
  }
  // Every line as wide as the longest, so the list scrolls to its end.
  if (role == Qt::SizeHintRole) {
    return QSize(static_cast<int>(std::min<std::size_t>(widest_ + 1, 1 << 20)) * charWidth_, kItemHeight);
  }
  return {};
}
