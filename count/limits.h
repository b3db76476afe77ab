// Limits a list can take beyond the count options: a stop-word list, whose
// words are left out, and a number of lines to keep from the top.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "count/report.h"

// Words in small Windows-1251 letters, as the report lines hold them.
using StopWords = std::unordered_set<std::string>;

// A stop-word list's text: one word a line, blanks around it ignored,
// lower-cased as the tally lower-cases.
StopWords ParseStopWords(std::string_view text);

// A stop-word file, read by the same encoding rule as any text. Throws
// FileError as reading a text does.
StopWords ReadStopWords(const std::string& path);

// The file of a stop-word list that comes with the program ("ru", "en"):
// beside the program in its build folder, or in the installed data folder;
// any other name is a file's name and is given back as it is. Throws
// FileError where the program's lists are not installed.
std::string ProgramStopWordFile(const std::string& name);

// The words of a list as a count with ё taken for е lists them.
StopWords WithEForYo(const StopWords& words);

struct ListLimits {
  StopWords stopWords;
  std::optional<std::uint64_t> top;

  bool None() const { return stopWords.empty() && !top; }
};

// Leaves the stop words and the lines after the first `top` out of the list
// and of the shown count; the total stays the text's.
void LimitReport(CountReport& report, const ListLimits& limits);
