// The list written in other formats than the report file: the report's lines
// for a terminal or a pipe, and TSV, CSV and JSON for other programs; always
// in UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "count/report.h"

enum class ListFormat { Text, Report, Tsv, Csv, Json };

// "text", "report", "tsv", "csv" or "json".
std::optional<ListFormat> ListFormatNamed(std::string_view name);

// text: the report's lines (the word padded to 20 characters, two blanks,
//   the count) in UTF-8, each ended by LF;
// report: the report file's bytes in `reportEncoding`;
// tsv: "word<TAB>count" lines ended by LF, no header;
// csv: RFC 4180, the header "word,count", lines ended by CR LF;
// json: {"total": N, "shown": M, "words": [{"word": "...", "count": N}, ...]},
//   each lemma with "forms": {"form": N, ...} when the report groups word forms.
std::string FormattedList(CountReport report, ListFormat format, ReportEncoding reportEncoding);

// A CSV field as RFC 4180 writes it: quoted when it holds a comma, a quote
// or a line break.
std::string CsvField(std::string_view field);

// A JSON string of UTF-8 text, quoted and escaped.
void AppendJsonString(std::string& out, std::string_view utf8);
