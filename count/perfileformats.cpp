/*
 * Writes the list with a column for each file as TSV, CSV or JSON. The text builds up in a Pieces
 * buffer, which hands it to the sink whenever a finished line brings it to 1 MiB or more, and once
 * more when the writer returns. WritePerFile picks the writer by format, and FormattedPerFile
 * joins the pieces into one string. Each word's file count and per-file row come from
 * PerFileCounts, given the word's forms from the report.
 */
#include "count/perfileformats.h"

#include "encoding/codepage.h"

namespace {

// The text written so far, handed on a MiB at a time: a list of a thousand
// files' columns is written as it is made, never held whole.
class Pieces {
 public:
  explicit Pieces(const PerFileSink& sink) : sink_(sink) {}
  // The destructor hands on whatever is left, so the last piece reaches the sink when the writer
  // returns; the JSON closing brackets go out this way. That piece is empty when the last line
  // ended exactly at a flush.
  ~Pieces() { sink_(out); }
  void LineDone() {
    // Checked only after a whole line, so a piece never splits a line, and a piece can run past 1
    // MiB by up to one line.
    if (out.size() >= (1u << 20)) {
      sink_(out);
      out.clear();
    }
  }
  std::string out;

 private:
  const PerFileSink& sink_;
};

const FormCounts* FormsOf(const CountReport& report, std::string_view word) {
  return report.FormsOf(word);
}

void Separated(const CountReport& report, const PerFileCounts& perFile, const std::vector<std::string>& names,
               char separator, const char* lineEnd, bool quoted, const PerFileSink& sink) {
  const auto field = [&](std::string_view text) { return quoted ? CsvField(text) : std::string(text); };
  Pieces pieces(sink);
  std::string& out = pieces.out;
  out = std::string("word") + separator + "count" + separator + "files";
  for (const std::string& name : names) out += separator + field(name);
  out += lineEnd;
  for (std::size_t i = 0; i < report.Words.size(); ++i) {
    const std::string_view word = report.Words.Word(i);
    const FormCounts* forms = FormsOf(report, word);
    const std::vector<std::uint64_t> row = perFile.Row(word, forms);
    // Words are held in code page 1251 and turned to UTF-8 only as they are written; file names
    // come in already as UTF-8.
    out += field(cp1251::ToUtf8(word));
    out += separator + std::to_string(report.Words.Count(i));
    out += separator + std::to_string(perFile.FilesOf(word, forms));
    for (std::uint64_t count : row) out += separator + std::to_string(count);
    out += lineEnd;
    pieces.LineDone();
  }
}

void Json(const CountReport& report, const PerFileCounts& perFile, const std::vector<std::string>& names,
          const PerFileSink& sink) {
  Pieces pieces(sink);
  std::string& out = pieces.out;
  out = "{\"total\": " + std::to_string(report.TotalWords) +
                    ", \"shown\": " + std::to_string(report.ShownCount) + ", \"files\": [";
  for (std::size_t f = 0; f < names.size(); ++f) {
    if (f > 0) out += ", ";
    AppendJsonString(out, names[f]);
  }
  out += "], \"words\": [";
  for (std::size_t i = 0; i < report.Words.size(); ++i) {
    const std::string_view word = report.Words.Word(i);
    const FormCounts* forms = FormsOf(report, word);
    out += i == 0 ? "\n  {\"word\": " : ",\n  {\"word\": ";
    AppendJsonString(out, cp1251::ToUtf8(word));
    out += ", \"count\": " + std::to_string(report.Words.Count(i));
    out += ", \"files\": " + std::to_string(perFile.FilesOf(word, forms));
    out += ", \"per_file\": [";
    const std::vector<std::uint64_t> row = perFile.Row(word, forms);
    for (std::size_t f = 0; f < row.size(); ++f) out += (f > 0 ? ", " : "") + std::to_string(row[f]);
    out += "]}";
    pieces.LineDone();
  }
  // With no words the array closes on the same line, giving "words": []}; otherwise the bracket
  // goes on a new line after the last entry.
  out += report.Words.empty() ? "]}\n" : "\n]}\n";
}

}  // namespace

void WritePerFile(const CountReport& report, const PerFileCounts& perFile, const std::vector<std::string>& names,
                  ListFormat format, const PerFileSink& sink) {
  // CSV ends lines with CR LF and quotes its fields; any format that is neither CSV nor JSON falls
  // through to tab-separated with LF.
  if (format == ListFormat::Csv) return Separated(report, perFile, names, ',', "\r\n", true, sink);
  if (format == ListFormat::Json) return Json(report, perFile, names, sink);
  Separated(report, perFile, names, '\t', "\n", false, sink);
}

std::string FormattedPerFile(const CountReport& report, const PerFileCounts& perFile,
                             const std::vector<std::string>& names, ListFormat format) {
  std::string out;
  WritePerFile(report, perFile, names, format, [&](std::string_view piece) { out += piece; });
  return out;
}
