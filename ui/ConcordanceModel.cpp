#include "ui/ConcordanceModel.h"

#include <QBrush>
#include <algorithm>
#include <numeric>

void ConcordanceModel::Append(ContextLines&& lines) {
  if (lines.empty()) return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(lines.size()) - 1);
  const std::size_t held = lines_.size();
  lines_.Append(lines);
  for (std::size_t i = held; i < lines_.size(); ++i) {
    shown_.push_back(i);
    longestWord_ = std::max(longestWord_, lines_.Word(i).size());
    lastLine_ = std::max(lastLine_, lines_[i].line);
  }
  endInsertRows();
}

void ConcordanceModel::Clear() {
  beginResetModel();
  lines_.Clear();
  shown_.clear();
  longestWord_ = 0;
  lastLine_ = 0;
  endResetModel();
}

void ConcordanceModel::Order(ContextOrder order, const CountOptions& options) {
  beginResetModel();
  shown_ = OrderedContexts(lines_, order, options);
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
    AppendContextLine(out, lines_, LineOf(row), format, width);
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
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      switch (index.column()) {
        case LineColumn: return QString::number(lines_[i].line);
        case LeftColumn: return QString::fromStdString(ContextUtf8(lines_.Left(i)));
        case WordColumn: return QString::fromStdString(ContextUtf8(lines_.Word(i)));
        case RightColumn: return QString::fromStdString(ContextUtf8(lines_.Right(i)));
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
