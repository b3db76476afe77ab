// The report of a count run: the selected words as report lines, in the
// chosen order, and the summary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "count/options.h"
#include "count/progress.h"
#include "count/tally.h"

// A report line: the word padded with blanks to 20 characters, two blanks, and
// the count right-aligned in 3 characters. Longer words and counts stay whole.
std::string ReportLine(std::string_view word, std::uint64_t count);
// The length of that line, in bytes.
std::size_t ReportLineSize(std::size_t wordSize, std::uint64_t count);
void AppendReportLine(std::string& out, std::string_view word, std::uint64_t count);

// The word and the count of a report line.
std::string_view LineWord(std::string_view line);
std::uint64_t LineCount(std::string_view line);

// Turns a count key ("007" + blank + the word padded to 20) into its report line.
std::string SwapCountLine(std::string_view key);

// "Всего слов - N, из них показано - M", in UTF-8.
std::string SummaryText(std::uint64_t totalWords, std::uint64_t shownCount);

// The report lines, held as the bytes of a report file: each line followed by CR LF.
class LineList {
 public:
  void Append(std::string_view word, std::uint64_t count);
  void Reserve(std::size_t lines, std::size_t bytes);

  std::size_t size() const { return starts_.size() - 1; }
  bool empty() const { return size() == 0; }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(bytes_).substr(starts_[i], starts_[i + 1] - starts_[i] - 2);
  }
  const std::string& FileBytes() const { return bytes_; }
  std::string TakeFileBytes() && { return std::move(bytes_); }

 private:
  std::string bytes_;
  std::vector<std::size_t> starts_ = {0};
};

// A report file's encoding: Windows-1251 for a Windows-1251 text (and the
// clipboard), UTF-8 for a text decoded from another encoding.
enum class ReportEncoding { Cp1251, Utf8 };

// The report file's bytes in `encoding`: in UTF-8 each character of the
// Windows-1251 lines is converted, so the padding stays 20 characters.
std::string EncodedFileBytes(const LineList& lines, ReportEncoding encoding);
std::string EncodedFileBytes(LineList&& lines, ReportEncoding encoding);

struct CountReport {
  LineList Lines;
  ReportEncoding Encoding = ReportEncoding::Cp1251;
  std::uint64_t TotalWords = 0;
  std::uint64_t ShownCount = 0;
  std::string Summary;
};

// The second half of a run: selection by Repeat, ordering by Sort, formatting.
// Throws CountCancelled when `progress` asks to stop.
CountReport MakeReport(const WordTally& tally, const CountOptions& options, const CountProgress* progress = nullptr);

