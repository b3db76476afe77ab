#include "count/report.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/codepage.h"

namespace {

constexpr std::size_t kWordField = 20;
constexpr std::size_t kCountField = 3;

std::vector<std::uint32_t> SelectedEntries(const WordTally& tally, int repeat) {
  std::vector<std::uint32_t> selected;
  const auto& counts = tally.WordCounts();
  selected.reserve(counts.size());
  for (std::uint32_t i = 0; i < counts.size(); ++i) {
    // Every count is at least 1, so a negative Repeat selects every entry.
    if (repeat <= 0 || counts[i] > static_cast<std::uint64_t>(repeat)) selected.push_back(i);
  }
  return selected;
}

// Distinct words padded with blanks compare as their lines do: after a word
// come at least two blanks, which sort before any letter. So the words
// themselves can be ordered in place of the lines. Each entry carries its
// count and the order of its first letters, so that most comparisons need
// not read the words.
void Order(std::vector<std::uint32_t>& entries, const WordTally& tally, int sort, const CountProgress* progress) {
  if (sort != soAlphabet && sort != soCount) return;
  const WordList& words = tally.Words();
  const auto& counts = tally.WordCounts();
  struct Entry {
    std::uint64_t count;
    std::uint64_t prefix;
    std::uint32_t index;
  };
  std::vector<Entry> sorted;
  sorted.reserve(entries.size());
  for (std::uint32_t i : entries) sorted.push_back({counts[i], cp1251::LinePrefix(words[i]), i});
  // Sorting millions of words takes seconds; a cancel is looked for now and then.
  std::uint32_t comparisons = 0;
  const auto lookForCancel = [&] {
    if (progress && ++comparisons % (1u << 16) == 0) progress->Check();
  };
  const auto alphabetical = [&](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return cp1251::CompareLines(words[a.index], words[b.index]) < 0;
  };
  if (sort == soAlphabet) {
    std::sort(sorted.begin(), sorted.end(), [&](const Entry& a, const Entry& b) {
      lookForCancel();
      return alphabetical(a, b);
    });
  } else {
    // Most frequent first; among equal counts, the word descending.
    std::sort(sorted.begin(), sorted.end(), [&](const Entry& a, const Entry& b) {
      lookForCancel();
      if (a.count != b.count) return a.count > b.count;
      return alphabetical(b, a);
    });
  }
  for (std::size_t i = 0; i < sorted.size(); ++i) entries[i] = sorted[i].index;
}

}  // namespace

std::size_t ReportLineSize(std::size_t wordSize, std::uint64_t count) {
  std::size_t digits = 1;
  for (; count >= 10; count /= 10) ++digits;
  return std::max(wordSize, kWordField) + 2 + std::max(digits, kCountField);
}

void AppendReportLine(std::string& out, std::string_view word, std::uint64_t count) {
  out += word;
  if (word.size() < kWordField) out.append(kWordField - word.size(), ' ');
  out += "  ";
  char digits[24];
  const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, count).ptr - digits);
  if (length < kCountField) out.append(kCountField - length, ' ');
  out.append(digits, length);
}

std::string ReportLine(std::string_view word, std::uint64_t count) {
  std::string line;
  AppendReportLine(line, word, count);
  return line;
}

std::string_view LineWord(std::string_view line) { return line.substr(0, line.find(' ')); }

std::uint64_t LineCount(std::string_view line) {
  const std::string_view digits = line.substr(line.find_last_of(' ') + 1);
  std::uint64_t count = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), count);
  return count;
}

std::string SwapCountLine(std::string_view key) {
  std::string count(key.substr(0, kCountField));
  if (count[0] == '0') {
    count[0] = ' ';
    if (count[1] == '0') count[1] = ' ';
  }
  return std::string(key.substr(kCountField + 1)) + "  " + count;
}

std::string SummaryText(std::uint64_t totalWords, std::uint64_t shownCount) {
  return "Всего слов - " + std::to_string(totalWords) + ", из них показано - " +
         std::to_string(shownCount);
}

void LineList::Reserve(std::size_t lines, std::size_t bytes) {
  starts_.reserve(lines + 1);
  bytes_.reserve(bytes);
}

void LineList::Append(std::string_view word, std::uint64_t count) {
  AppendReportLine(bytes_, word, count);
  bytes_ += "\r\n";
  starts_.push_back(bytes_.size());
}

std::string EncodedFileBytes(const LineList& lines, ReportEncoding encoding) {
  return encoding == ReportEncoding::Utf8 ? cp1251::ToUtf8(lines.FileBytes()) : lines.FileBytes();
}

std::string EncodedFileBytes(LineList&& lines, ReportEncoding encoding) {
  if (encoding == ReportEncoding::Utf8) return EncodedFileBytes(lines, encoding);
  return std::move(lines).TakeFileBytes();  // the lines' own bytes, not a copy
}

CountReport MakeReport(const WordTally& tally, const CountOptions& options, const CountProgress* progress) {
  std::vector<std::uint32_t> entries = SelectedEntries(tally, options.Repeat);
  Order(entries, tally, options.Sort, progress);

  CountReport report;
  const WordList& words = tally.Words();
  std::size_t bytes = 0;
  for (std::uint32_t i : entries) bytes += ReportLineSize(words[i].size(), tally.WordCounts()[i]) + 2;
  report.Lines.Reserve(entries.size(), bytes);
  for (std::uint32_t i : entries) report.Lines.Append(words[i], tally.WordCounts()[i]);

  report.TotalWords = tally.TotalWords();
  report.ShownCount = report.Lines.size();
  report.Summary = SummaryText(report.TotalWords, report.ShownCount);
  return report;
}

std::optional<CountReport> Count(std::string_view text, const CountOptions& options) {
  if (text.empty()) return std::nullopt;
  WordTally tally(options);
  tally.Feed(text);
  tally.Finish();
  return MakeReport(tally, options);
}
