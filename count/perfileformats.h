// The list with a column for each file counted.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "count/filetallies.h"
#include "count/formats.h"
#include "count/report.h"

// tsv: the header word, count, files (how many files the word occurs in) and
//   each file's name, then a line a word, ended by LF;
// csv: the same by RFC 4180, lines ended by CR LF;
// json: {"total", "shown", "files": [names], "words": [{"word", "count",
//   "files", "per_file": [counts]}]}.
// A lemma's count in a file is the sum of its forms'. `names` in UTF-8.
using PerFileSink = std::function<void(std::string_view)>;
// The same handed to `sink` a piece at a time, as it is made.
void WritePerFile(const CountReport& report, const PerFileCounts& perFile, const std::vector<std::string>& names,
                  ListFormat format, const PerFileSink& sink);
std::string FormattedPerFile(const CountReport& report, const PerFileCounts& perFile,
                             const std::vector<std::string>& names, ListFormat format);
