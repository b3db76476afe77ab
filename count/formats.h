// The list written in other formats than the report file, for other programs
// to read: TSV, CSV and JSON, always in UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "count/report.h"

enum class ListFormat { Report, Tsv, Csv, Json };

// "report", "tsv", "csv" or "json".
std::optional<ListFormat> ListFormatNamed(std::string_view name);

// report: the report file's bytes in `reportEncoding`;
// tsv: "word<TAB>count" lines ended by LF, no header;
// csv: RFC 4180, the header "word,count", lines ended by CR LF;
// json: {"total": N, "shown": M, "words": [{"word": "...", "count": N}, ...]}.
std::string FormattedList(CountReport report, ListFormat format, ReportEncoding reportEncoding);
