#include "ui/ConcordanceModel.h"

#include <QBrush>
#include <algorithm>
#include <numeric>

#include "count/writtencontext.h"

void ConcordanceModel::Append(ContextLines&& lines) {
  if (lines.empty()) return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(lines.size()) - 1);
  ContextLines& held = *lines_;
  const std::size_t before = held.size();
  held.Append(std::move(lines));
  for (std::size_t i = before; i < held.size(); ++i) {
    shown_.push_back(i);
    longestWord_ = std::max(longestWord_, WrittenWidth(held.WrittenWord(i)));
    lastLine_ = std::max(lastLine_, held[i].line);
  }
  endInsertRows();
}

void ConcordanceModel::Clear() {
  beginResetModel();
  lines_ = std::make_shared<ContextLines>();
  shown_.clear();
  longestWord_ = 0;
  lastLine_ = 0;
  endResetModel();
}

void ConcordanceModel::Show(const std::shared_ptr<const ContextLines>& lines, std::vector<std::size_t> order) {
  if (lines != lines_ || order.size() != lines_->size()) return;
  beginResetModel();
  shown_ = std::move(order);
  endResetModel();
}

std::string ConcordanceModel::Written(std::vector<int> rows, ContextFormat format, std::size_t width) const {
  if (rows.empty()) {
    rows.resize(shown_.size());
    std::iota(rows.begin(), rows.end(), 0);
  }
  std::sort(rows.begin(), rows.end());
  std::string out;
  for (int row : rows) {
    AppendContextLine(out, *lines_, LineOf(row), format, width);
    if (format == ContextFormat::Json) out += '\n';
  }
  return out;
}

int ConcordanceModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int ConcordanceModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant ConcordanceModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const std::size_t i = LineOf(index.row());
  const ContextLines& lines = *lines_;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      switch (index.column()) {
        case LineColumn: return QString::number(lines[i].line);
        case LeftColumn: return QString::fromUtf8(lines.WrittenLeft(i));
        case WordColumn: return QString::fromUtf8(lines.WrittenWord(i));
        case RightColumn: return QString::fromUtf8(lines.WrittenRight(i));
      }
      return {};
    case Qt::TextAlignmentRole:
      switch (index.column()) {
        case LineColumn:
        case LeftColumn: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        case WordColumn: return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
        default: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
      }
    case Qt::ForegroundRole:
      if (index.column() == WordColumn) return QBrush(QColor(0x1A, 0x3C, 0x8C));
      if (index.column() == LineColumn) return QBrush(QColor(0x70, 0x70, 0x70));
      return {};
  }
  return {};
}

QVariant ConcordanceModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case LineColumn: return QStringLiteral("Строка");
    case LeftColumn: return QStringLiteral("Слева");
    case WordColumn: return QStringLiteral("Слово");
    case RightColumn: return QStringLiteral("Справа");
  }
  return {};
}
