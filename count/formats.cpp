/*
 * Turns a counted list into plain lines, TSV, CSV or JSON in UTF-8, or into the report file's
 * bytes, by the format asked for. Words arrive in Windows-1251 and are converted to UTF-8 field by
 * field for CSV and JSON, or in blocks of lines for text and TSV. CSV fields and JSON strings pass
 * through the two escaping helpers, which are also offered to other callers.
 */
#include "count/formats.h"

#include <utility>

#include "encoding/codepage.h"

namespace {

// A field quoted when it holds a comma, a quote or a line break.
void AppendCsvField(std::string& out, std::string_view field) {
  // A field with none of these characters is written bare; otherwise each quote is doubled inside
  // surrounding quotes, so a"b becomes "a""b".
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string CsvField(std::string_view field) {
  std::string out;
  AppendCsvField(out, field);
  return out;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

namespace {

// The report's lines for a terminal and a pipe: UTF-8, each ended by LF.
// A list's lines are made in Windows-1251 a few thousand at a time, and
// added to the UTF-8 output so.
template <typename AppendLine>
std::string Utf8Lines(const ListedWords& words, AppendLine appendLine) {
  constexpr std::size_t kLines = 4096;
  std::string out, lines;
  for (std::size_t i = 0; i < words.size(); ++i) {
    appendLine(lines, words.Word(i), words.Count(i));
    // Every 4096 lines the block is converted and cleared, keeping the Windows-1251 buffer small;
    // the call after the loop converts the rest, so 5000 words give one block of 4096 and one of
    // 904.
    if ((i + 1) % kLines == 0) {
      cp1251::AppendUtf8Text(out, lines);
      lines.clear();
    }
  }
  cp1251::AppendUtf8Text(out, lines);
  return out;
}

std::string PlainLines(const ListedWords& words) {
  return Utf8Lines(words, [](std::string& out, std::string_view word, std::uint64_t count) {
    AppendReportLine(out, word, count);
    out += '\n';
  });
}

std::string Tsv(const ListedWords& words) {
  return Utf8Lines(words, [](std::string& out, std::string_view word, std::uint64_t count) {
    out += word;
    out += '\t';
    out += std::to_string(count);
    out += '\n';
  });
}

std::string Csv(const ListedWords& words) {
  // Every line, the header too, ends in CR LF.
  std::string out = "word,count\r\n";
  for (std::size_t i = 0; i < words.size(); ++i) {
    AppendCsvField(out, cp1251::ToUtf8(words.Word(i)));
    out += ',';
    out += std::to_string(words.Count(i));
    out += "\r\n";
  }
  return out;
}

std::string Json(const CountReport& report) {
  std::string out = "{\"total\": " + std::to_string(report.TotalWords) +
                    ", \"shown\": " + std::to_string(report.ShownCount) + ", \"words\": [";
  for (std::size_t i = 0; i < report.Words.size(); ++i) {
    // The first element opens on a new line with no comma before it; an empty list closes as "]}"
    // on the same line.
    out += i == 0 ? "\n  " : ",\n  ";
    out += "{\"word\": ";
    AppendJsonString(out, cp1251::ToUtf8(report.Words.Word(i)));
    out += ", \"count\": " + std::to_string(report.Words.Count(i));
    if (const FormCounts* forms = report.FormsOf(report.Words.Word(i))) {
      out += ", \"forms\": {";
      for (std::size_t k = 0; k < forms->size(); ++k) {
        if (k > 0) out += ", ";
        AppendJsonString(out, cp1251::ToUtf8((*forms)[k].first));
        out += ": " + std::to_string((*forms)[k].second);
      }
      out += "}";
    }
    out += "}";
  }
  out += report.Words.empty() ? "]}\n" : "\n]}\n";
  return out;
}

}  // namespace

std::optional<ListFormat> ListFormatNamed(std::string_view name) {
  if (name == "text") return ListFormat::Text;
  if (name == "report") return ListFormat::Report;
  if (name == "tsv") return ListFormat::Tsv;
  if (name == "csv") return ListFormat::Csv;
  if (name == "json") return ListFormat::Json;
  return std::nullopt;
}

std::string FormattedList(CountReport report, ListFormat format, ReportEncoding reportEncoding) {
  switch (format) {
    case ListFormat::Text: return PlainLines(report.Words);
    case ListFormat::Tsv: return Tsv(report.Words);
    case ListFormat::Csv: return Csv(report.Words);
    case ListFormat::Json: return Json(report);
    case ListFormat::Report: break;
  }
  // The Report case leaves the switch and gets the report bytes in the encoding asked for.
  return EncodedFileBytes(report.Words, reportEncoding);
}
