#include "count/report.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <iterator>
#include <span>
#include <utility>

#include "count/ordering.h"
#include "encoding/codepage.h"
#include "platform/threads.h"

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

// The letters of the entries' words.
std::size_t LettersOf(std::span<const std::uint32_t> entries, const WordTally& tally) {
  const WordList& words = tally.Words();
  if (entries.size() == words.size()) return words.Letters();
  constexpr std::size_t kAhead = 16;
  std::size_t letters = 0;
  for (std::size_t n = 0; n < entries.size(); ++n) {
    if (n + kAhead < entries.size()) words.PrefetchPlace(entries[n + kAhead]);
    letters += words[entries[n]].size();
  }
  return letters;
}

// Puts the words of `entries`, in their order, with their counts, into
// `listed` from word `first` and letter `letterAt` on. In an order the words
// are read from all over their store: each word's place is asked for a few
// lines ahead of its use, and its letters and count once the place is in.
void PutInOrder(std::span<const std::uint32_t> entries, const WordTally& tally, ListedWords& listed, std::size_t first,
                std::size_t letterAt) {
  const WordList& words = tally.Words();
  const auto& counts = tally.WordCounts();
  constexpr std::size_t kAhead = 16;
  for (std::size_t n = 0; n < entries.size(); ++n) {
    if (n + 2 * kAhead < entries.size()) words.PrefetchPlace(entries[n + 2 * kAhead]);
    if (n + kAhead < entries.size()) {
      const std::uint32_t later = entries[n + kAhead];
      __builtin_prefetch(words[later].data());
      __builtin_prefetch(&counts[later]);
    }
    const std::uint32_t i = entries[n];
    listed.Put(first + n, letterAt, words[i], counts[i]);
    letterAt += words[i].size();
  }
}

// The entries' words, in their order, with their counts. The second part,
// from `split` on, is listed on a thread of its own: its words go at the
// end, its letters last, so it needs nothing of the first.
ListedWords ListInOrder(std::span<const std::uint32_t> entries, const WordTally& tally, std::size_t split) {
  ListedWords listed;
  const std::size_t letters = LettersOf(entries, tally);
  listed.Resize(entries.size(), letters);
  const std::span<const std::uint32_t> first = entries.first(split), second = entries.subspan(split);
  if (second.empty()) {
    PutInOrder(first, tally, listed, 0, 0);
  } else {
    const std::function<void()> halves[] = {
        [&] { PutInOrder(first, tally, listed, 0, 0); },
        [&] { PutInOrder(second, tally, listed, split, letters - LettersOf(second, tally)); }};
    RunInParallel(2, [&](unsigned i) { halves[i](); });
  }
  return listed;
}

// The entries' words in the order `sort` asks. The list takes its room only
// once the keys are let go, and all of it at once: grown, it would be held
// twice for a moment. Two parts ordered apart are listed apart too.
ListedWords OrderedList(std::vector<std::uint32_t>& entries, const WordTally& tally, int sort,
                        const CountProgress* progress) {
  const std::size_t split = OrderEntries(entries, tally, sort, progress, ProcessorCount() > 1);
  return ListInOrder(entries, tally, split);
}

// The length of a line whose word has `wordSize` letters and whose count `digits` digits.
std::size_t LineLength(std::size_t wordSize, std::size_t digits) {
  return std::max(wordSize, kWordField) + 2 + std::max(digits, kCountField);
}

}  // namespace

std::size_t ReportLineSize(std::size_t wordSize, std::uint64_t count) {
  std::size_t digits = 1;
  for (; count >= 10; count /= 10) ++digits;
  return LineLength(wordSize, digits);
}

void AppendReportLine(std::string& out, std::string_view word, std::uint64_t count) {
  char digits[20];  // enough for any 64-bit count
  const auto length = static_cast<std::size_t>(std::to_chars(std::begin(digits), std::end(digits), count).ptr - digits);
  // The line's blanks in one go, then the word and the digits over them.
  const std::size_t at = out.size();
  out.append(LineLength(word.size(), length), ' ');
  std::copy(word.begin(), word.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
  std::copy_n(digits, length, out.end() - static_cast<std::ptrdiff_t>(length));
}

std::string ReportLine(std::string_view word, std::uint64_t count) {
  std::string line;
  AppendReportLine(line, word, count);
  return line;
}

std::string SummaryText(std::uint64_t totalWords, std::uint64_t shownCount) {
  return "Всего слов - " + std::to_string(totalWords) + ", из них показано - " +
         std::to_string(shownCount);
}

void ListedWords::Append(std::string_view word, std::uint64_t count) {
  letters_.insert(letters_.end(), word.begin(), word.end());
  starts_.push_back(letters_.size());
  counts_.push_back(count);
}

void ListedWords::Resize(std::size_t words, std::size_t letters) {
  letters_.resize(letters);
  starts_.assign(words + 1, 0);
  counts_.resize(words);
}

void ListedWords::Put(std::size_t i, std::size_t letterAt, std::string_view word, std::uint64_t count) {
  std::copy(word.begin(), word.end(), letters_.begin() + static_cast<std::ptrdiff_t>(letterAt));
  starts_[i + 1] = letterAt + word.size();
  counts_[i] = count;
}

std::uint64_t ListedWords::LargestCount() const {
  return counts_.empty() ? 0 : *std::max_element(counts_.begin(), counts_.end());
}

std::string ListedWords::FileBytes() const {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < size(); ++i) bytes += ReportLineSize(Word(i).size(), Count(i)) + 2;
  std::string out;
  out.reserve(bytes);
  for (std::size_t i = 0; i < size(); ++i) {
    AppendReportLine(out, Word(i), Count(i));
    out += "\r\n";
  }
  return out;
}

std::string EncodedFileBytes(const ListedWords& words, ReportEncoding encoding) {
  return encoding == ReportEncoding::Utf8 ? cp1251::ToUtf8(words.FileBytes()) : words.FileBytes();
}

namespace {

CountReport ReportOf(ListedWords words, const WordTally& tally) {
  CountReport report;
  report.Words = std::move(words);
  report.TotalWords = tally.TotalWords();
  report.ShownCount = report.Words.size();
  report.Summary = SummaryText(report.TotalWords, report.ShownCount);
  return report;
}

}  // namespace

CountReport MakeReport(const WordTally& tally, const CountOptions& options, const CountProgress* progress) {
  std::vector<std::uint32_t> entries = SelectedEntries(tally, options.Repeat);
  return ReportOf(OrderedList(entries, tally, options.Sort, progress), tally);
}

std::vector<std::uint32_t> AlphabeticalEntries(const WordTally& tally, const CountProgress* progress) {
  std::vector<std::uint32_t> entries = SelectedEntries(tally, 0);
  OrderEntries(entries, tally, soAlphabet, progress, false);
  return entries;
}

CountReport MakeReport(const WordTally& tally, const CountOptions& options, std::span<const std::uint32_t> alphabetical,
                       const CountProgress* progress) {
  if (options.Sort != soAlphabet && options.Sort != soCount) return MakeReport(tally, options, progress);
  const auto& counts = tally.WordCounts();
  std::vector<std::uint32_t> entries;
  entries.reserve(alphabetical.size());
  for (std::uint32_t i : alphabetical) {
    if (options.Repeat <= 0 || counts[i] > static_cast<std::uint64_t>(options.Repeat)) entries.push_back(i);
  }
  if (options.Sort == soCount) OrderByCount(entries, tally, progress);
  return ReportOf(ListInOrder(entries, tally, HalfOfALongList(entries.size(), ProcessorCount() > 1)), tally);
}
