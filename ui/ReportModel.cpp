#include "ui/ReportModel.h"

#include <QSize>

#include "platform/codepage.h"

namespace {

constexpr int kItemHeight = 13;
constexpr std::size_t kLongestShownWord = 200;

// A word of millions of letters is shown by its start; Save still writes it whole.
std::string Shown(std::string_view line) {
  const std::size_t wordEnd = line.find(' ');
  if (wordEnd == std::string_view::npos || wordEnd <= kLongestShownWord) return cp1251::ToUtf8(line);
  return cp1251::ToUtf8(line.substr(0, kLongestShownWord)) + "…" + cp1251::ToUtf8(line.substr(wordEnd));
}

}  // namespace

void ReportModel::SetLines(LineList lines) {
  beginResetModel();
  lines_ = std::move(lines);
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
  // No wider than the view: a very long word is drawn shortened, never scrolled to.
  if (role == Qt::SizeHintRole) return QSize(1, kItemHeight);
  return {};
}
