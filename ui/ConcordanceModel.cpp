/*
 * Holds a concordance's found lines as a Qt table model, cutting each row's left, word and right
 * texts only when a view asks for them. Append grows the lines batch by batch during a search, and
 * Clear starts afresh. Show swaps in a row order made elsewhere, accepted only if it was made from
 * the very lines still held. LineOf maps every view row through shown_ once ordered_ is set, so
 * data, Written and copies all follow the order shown. A row whose text cannot be cut raises a
 * queued CannotCut signal once for each file.
 */
#include "ui/ConcordanceModel.h"

#include <QBrush>
#include <algorithm>
#include <numeric>
#include <utility>

#include "count/writtencontext.h"

void ConcordanceModel::Append(ContextLines&& lines) {
  // An empty batch returns before beginInsertRows, whose last row would otherwise be first - 1.
  if (lines.empty()) return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(lines.size()) - 1);
  // A word has no more characters than bytes: only a longer one is cut.
  ContextReader reader = lines.Reader();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // WordBytes bounds the width from above, so a 12-byte word cannot beat a longest of 12 and is
    // never cut; with a longest of 5, a 10-byte word is cut and its width, say 6, replaces 5.
    if (lines.WordBytes(i) > longestWord_) longestWord_ = std::max(longestWord_, WrittenWidth(lines.Written(i, reader).word));
  }
  // Only the batch's last line is compared, taken as its largest line number.
  lastLine_ = std::max(lastLine_, lines[lines.size() - 1].line);
  ContextLines& held = *lines_;
  const std::size_t before = held.size();
  held.Append(std::move(lines));
  if (ordered_) {
    // Once an order is shown, new lines join its end in the order found, keeping shown_ as long as
    // the lines, which LineOf and Show rely on.
    for (std::size_t i = before; i < held.size(); ++i) shown_.push_back(static_cast<std::uint32_t>(i));
  }
  endInsertRows();
}

void ConcordanceModel::Clear(std::shared_ptr<const ContextBytes> bytes) {
  beginResetModel();
  // A new object rather than the old one emptied, so whoever still holds the previous SharedLines
  // keeps them intact, and Show refuses orders made from them.
  lines_ = std::make_shared<ContextLines>();
  if (bytes) lines_->CutFrom(std::move(bytes), TextEncoding{});
  shown_.clear();
  ordered_ = false;
  // The files already told of are forgotten, so a new search reports their failures again.
  cannotCutTold_.clear();
  longestWord_ = 0;
  lastLine_ = 0;
  endResetModel();
}

void ConcordanceModel::Show(const std::shared_ptr<const ContextLines>& lines, std::vector<std::uint32_t> order) {
  // An order made on another thread is dropped if a Clear replaced the lines meanwhile, or if
  // lines were appended since, because its indices would then miss rows.
  if (lines != lines_ || order.size() != lines_->size()) return;
  beginResetModel();
  shown_ = std::move(order);
  ordered_ = true;
  endResetModel();
}

void ConcordanceModel::ShowFiles(std::shared_ptr<const std::vector<CountedFile>> files) {
  beginResetModel();
  files_ = std::move(files);
  endResetModel();
}

int ConcordanceModel::LongestFileName() const {
  // Counts the names' QString units; zero with one file or none.
  int longest = 0;
  if (SeveralFiles()) {
    for (const CountedFile& file : *files_) longest = std::max(longest, static_cast<int>(file.name.size()));
  }
  return longest;
}

const std::string* ConcordanceModel::FileNamed(std::size_t i, const std::vector<std::string>& names) const {
  const std::uint32_t file = (*lines_)[i].file;
  // A file number past the names, as with one file, where names stays empty, gives null, so the
  // line is written without a file.
  return file < names.size() ? &names[file] : nullptr;
}

std::string ConcordanceModel::Written(std::vector<int> rows, ContextFormat format, std::size_t width) const {
  if (rows.empty()) {
    // No rows means every view row, 0 to n-1.
    rows.resize(lines_->size());
    std::iota(rows.begin(), rows.end(), 0);
  }
  // Sorting view rows puts them in the order shown rather than the order they were selected;
  // LineOf then maps each to its line.
  std::sort(rows.begin(), rows.end());
  // Of several files each line is named by its file; aligned, the names are
  // padded to the longest, so that the words still stand in one column.
  std::vector<std::string> names;
  if (SeveralFiles()) {
    std::size_t longest = 0;
    for (const CountedFile& file : *files_) {
      names.push_back(file.name.toStdString());
      longest = std::max(longest, WrittenWidth(names.back()));
    }
    if (format == ContextFormat::Aligned) {
      // Padding counts WrittenWidth rather than bytes, so UTF-8 names line up: a 3-character name
      // beside a 7-character one gets 4 spaces.
      for (std::string& name : names) name.append(longest - WrittenWidth(name), ' ');
    }
  }
  std::string out;
  // One reader serves every row written.
  ContextReader reader = lines_->Reader();
  for (int row : rows) {
    const std::size_t i = LineOf(row);
    AppendContextLine(out, *lines_, i, reader, format, width, FileNamed(i, names));
    // Only Json rows are followed by a newline here.
    if (format == ContextFormat::Json) out += '\n';
  }
  return out;
}

int ConcordanceModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_->size());
}

int ConcordanceModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // FileColumn is the last of the enum, so with four columns it is simply left out.
  return SeveralFiles() ? 5 : 4;
}

QVariant ConcordanceModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Rows are view rows; LineOf maps them through the order shown.
  const std::size_t i = LineOf(index.row());
  const ContextLines& lines = *lines_;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
      if (index.column() == LineColumn) return QString::number(lines[i].line);
      if (index.column() == FileColumn) {
        const std::uint32_t file = lines[i].file;
        if (!files_ || file >= files_->size()) return {};
        const CountedFile& counted = (*files_)[file];
        return role == Qt::ToolTipRole ? QString::fromStdString(counted.path) : counted.name;
      }
      ContextLines::Texts texts;
      try {
        texts = lines.Written(i);  // a row's texts are cut as it is drawn
      } catch (const std::exception& error) {
        // Rather nothing than another text's words.
        if (cannotCutTold_.insert(lines[i].file).second) {
          // data is const and runs while the view paints; the queued call emits CannotCut after
          // this call returns, not during drawing.
          QMetaObject::invokeMethod(const_cast<ConcordanceModel*>(this), [this, message = QString::fromUtf8(error.what())] {
            emit const_cast<ConcordanceModel*>(this)->CannotCut(message);
          }, Qt::QueuedConnection);
        }
        // The failing row shows "?" in the word column, with the error as its tooltip; its left
        // and right columns stay blank.
        if (index.column() != WordColumn) return {};
        return role == Qt::ToolTipRole ? QString::fromUtf8(error.what()) : QStringLiteral("?");
      }
      switch (index.column()) {
        case LeftColumn: return QString::fromUtf8(texts.left);
        case WordColumn: return QString::fromUtf8(texts.word);
        case RightColumn: return QString::fromUtf8(texts.right);
      }
      return {};
    }
    case Qt::TextAlignmentRole:
      switch (index.column()) {
        case LineColumn:
        case LeftColumn: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        case FileColumn: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        case WordColumn: return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
        default: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
      }
    case Qt::ForegroundRole:
      if (index.column() == WordColumn) return QBrush(QColor(0x1A, 0x3C, 0x8C));
      if (index.column() == LineColumn || index.column() == FileColumn) return QBrush(QColor(0x70, 0x70, 0x70));
      return {};
  }
  return {};
}

QVariant ConcordanceModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal header text is given; the window hides the vertical header.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case LineColumn: return QStringLiteral("Строка");
    case LeftColumn: return QStringLiteral("Слева");
    case WordColumn: return QStringLiteral("Слово");
    case RightColumn: return QStringLiteral("Справа");
    case FileColumn: return QStringLiteral("Файл");
  }
  return {};
}
