/*
 * Maps a save file's name to a list or concordance format by its extension, offers a default name
 * for Save, and turns a list into the bytes written. ShownRowsReport copies the model's rows into
 * a report of their own. SavedListBytes then encodes such a report in the chosen format, with a
 * column per file when file columns are given.
 */
#include "ui/ListSaving.h"

#include <QDir>
#include <QFileInfo>

#include "count/perfileformats.h"
#include "ui/ContextSearch.h"
#include "ui/FileColumns.h"
#include "ui/ReportModel.h"

namespace {

struct NamedFormat {
  const char* suffix;
  ListFormat format;
};
// Each extension with its format. SuffixOf and FormatNamedBy both scan this table, so an entry
// added here is read from names and offered in them.
constexpr NamedFormat kSuffixes[] = {
    {"txt", ListFormat::Report}, {"tsv", ListFormat::Tsv}, {"csv", ListFormat::Csv}, {"json", ListFormat::Json}};

QString SuffixOf(ListFormat format) {
  for (const NamedFormat& named : kSuffixes) {
    if (named.format == format) return QString::fromLatin1(named.suffix);
  }
  // A format with no entry in the table is offered as .txt.
  return QStringLiteral("txt");
}

}  // namespace

ListFormat FormatNamedBy(const QString& fileName, ListFormat chosen) {
  // Only the part after the last dot, lowercased: "Book.TAR.CSV" gives "csv", hence Csv;
  // "notes.md" gives "md", and `chosen` stands.
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  for (const NamedFormat& named : kSuffixes) {
    if (suffix == QLatin1String(named.suffix)) return named.format;
  }
  return chosen;
}

ContextFormat ContextsFormatNamedBy(const QString& fileName, ContextFormat chosen) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("txt")) return ContextFormat::Aligned;
  if (suffix == QLatin1String("tsv")) return ContextFormat::Tsv;
  return chosen;
}

QString SuggestedListName(const CountedSource& text, const QString& lastSaveName, ListFormat format) {
  const QString suffix = SuffixOf(format);
  if (!text.Path().empty()) {
    const QFileInfo counted(QString::fromStdString(text.Path()));
    // completeBaseName drops only the last extension: "/docs/war.and.peace.txt" with Json gives
    // "/docs/war.and.peace-words.json".
    return counted.dir().filePath(counted.completeBaseName() + QStringLiteral("-words.") + suffix);
  }
  const QDir folder = lastSaveName.isEmpty() ? QDir::home() : QFileInfo(lastSaveName).dir();
  return folder.filePath(QStringLiteral("clipboard-words.") + suffix);
}

CountReport ShownRowsReport(const ReportModel& model, ReportEncoding encoding, std::uint64_t totalWords) {
  CountReport report{.Words = {}, .Forms = {}, .Encoding = encoding, .TotalWords = totalWords, .ShownCount = 0,
                     .Summary = {}};
  LemmaForms shownForms;
  // ListedLineOf maps each shown row to its word. Forms are copied only for words that have any,
  // and Forms stays null when none do.
  for (int row = 0; row < model.rowCount(); ++row) {
    const std::size_t i = model.ListedLineOf(row);
    const std::string_view word = model.Words().Word(i);
    report.Words.Append(word, model.Words().Count(i));
    const FormCounts& forms = model.FormsOf(i);
    if (!forms.empty()) shownForms.emplace(std::string(word), forms);
  }
  if (!shownForms.empty()) report.Forms = std::make_shared<const LemmaForms>(std::move(shownForms));
  report.ShownCount = report.Words.size();
  return report;
}

std::string SavedListBytes(CountReport report, ListFormat format, ReportEncoding encoding,
                           const FileColumns& columns) {
  // The report format ignores `columns`: it writes only the words and their counts, in `encoding`.
  if (format == ListFormat::Report) return EncodedFileBytes(report.Words, encoding);
  if (!columns.empty()) return FormattedPerFile(report, columns.Counts(), columns.Names(), format);
  return FormattedList(std::move(report), format, encoding);
}
