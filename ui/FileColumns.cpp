/*
 * Maps the list's extra columns onto per-file counts: column 0 is the number of files a word is in
 * and column 1 + f is file f, so each header, tip and value takes one from the column to find the
 * file.
 */
#include "ui/FileColumns.h"

#include "ui/ReportModel.h"

FileColumns::FileColumns(std::shared_ptr<const PerFileCounts> counts,
                         std::shared_ptr<const std::vector<std::string>> names)
    : counts_(std::move(counts)), names_(std::move(names)) {}

QString FileColumns::Header(int column) const {
  if (column == 0) return QStringLiteral("Файлов");
  // Requires 1 ≤ column ≤ the number of files.
  return QString::fromStdString(Names()[static_cast<std::size_t>(column - 1)]);
}

QString FileColumns::HeaderTip(int column) const {
  if (column == 0) return QStringLiteral("В скольких файлах встречается слово");
  const std::size_t file = static_cast<std::size_t>(column - 1);
  return QStringLiteral("%1\nВсего слов - %2")
      .arg(QString::fromStdString(Names()[file]), GroupedDigits(counts_->FileTotal(file)));
}

std::uint64_t FileColumns::Value(int column, std::string_view word, const FormCounts* forms) const {
  if (column == 0) return counts_->FilesOf(word, forms);
  return counts_->CountIn(static_cast<std::size_t>(column - 1), word, forms);
}

FileColumns FileColumns::Relisted(const CountOptions& options) const {
  // No files, no columns.
  if (!counts_) return {};
  // The counts are kept as they are unless the language is Russian or English or ё is taken as е;
  // otherwise they are listed again, with the names shared.
  const bool asKept = (options.Lang != lnRussian && options.Lang != lnEnglish) && !options.YoAsE;
  if (asKept) return *this;
  return FileColumns(std::make_shared<const PerFileCounts>(counts_->Relisted(options)), names_);
}
