#include "count/report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <utility>

#include "encoding/codepage.h"
#include "platform/hugepages.h"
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

// An entry to sort: its key's high part is compared first, then the low one.
struct Keyed {
  std::uint64_t low;
  std::uint32_t high;
  std::uint32_t index;
};

// Keyed entries in memory marked for huge pages: millions of them are
// touched in a few faults rather than one every 4 KiB.
using KeyedList = std::vector<Keyed, HugePageAllocator<Keyed>>;

// Sorts by key, least first, keeping the order of equal keys: a stable pass
// for each byte of the key from the lowest up, skipping bytes that all keys
// share. Far fewer steps than comparisons, and none of them a branch that
// goes either way.
void SortByKey(KeyedList& keyed, const CountProgress* progress) {
  constexpr int kBytes = 12;
  const auto byteOf = [](const Keyed& entry, int b) -> std::size_t {
    return b < 8 ? (entry.low >> (8 * b)) & 0xFF : (entry.high >> (8 * (b - 8))) & 0xFF;
  };
  std::vector<std::array<std::size_t, 256>> places(kBytes);
  for (const Keyed& entry : keyed) {
    for (int b = 0; b < kBytes; ++b) ++places[b][byteOf(entry, b)];
  }
  KeyedList sorted(keyed.size());
  for (int b = 0; b < kBytes; ++b) {
    if (std::ranges::find(places[b], keyed.size()) != places[b].end()) continue;  // one byte for all
    std::size_t at = 0;
    for (std::size_t& place : places[b]) at += std::exchange(place, at);
    for (const Keyed& entry : keyed) sorted[places[b][byteOf(entry, b)]++] = entry;
    keyed.swap(sorted);
    if (progress) progress->Check();
  }
}

// Orders a run of words that share their first `depth` letters (and their
// count) by their next 8 letters, then each run still sharing those by the 8
// after. Distinct words differ somewhere, so every run ends; the index only
// keeps the order the same every time.
void OrderRun(std::span<std::uint32_t> run, const WordList& words, std::size_t depth, bool descending,
              const CountProgress* progress) {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;
  keyed.reserve(run.size());
  constexpr std::size_t kAhead = 8;  // the run's words lie all over their store: each asked for ahead of its use
  for (std::size_t k = 0; k < run.size(); ++k) {
    if (k + kAhead < run.size()) __builtin_prefetch(words[run[k + kAhead]].data() + depth);
    const std::uint32_t i = run[k];
    const std::string_view word = words[i];
    const std::uint64_t next = cp1251::LinePrefix(word.substr(std::min(depth, word.size())));
    keyed.emplace_back(descending ? ~next : next, i);
  }
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t i = 0; i < keyed.size(); ++i) run[i] = keyed[i].second;
  if (progress) progress->Check();
  const std::uint64_t ended = descending ? 0xFF : 0;  // the last letter of the 8 is none: the word ended
  for (std::size_t first = 0; first < keyed.size();) {
    std::size_t last = first + 1;
    while (last < keyed.size() && keyed[last].first == keyed[first].first) ++last;
    if (last - first > 1 && (keyed[first].first & 0xFF) != ended) {
      OrderRun(run.subspan(first, last - first), words, depth + 8, descending, progress);
    }
    first = last;
  }
}

// Each entry's key: for the alphabet its first 8 letters' order; for the
// count, most frequent first and among equal counts the word descending.
KeyedList KeysOf(const std::vector<std::uint32_t>& entries, const WordTally& tally, int sort) {
  const WordList& words = tally.Words();
  const auto& counts = tally.WordCounts();
  constexpr std::uint64_t kCountsInKey = UINT32_MAX;  // larger counts are told apart word by word
  KeyedList keyed;
  keyed.reserve(entries.size());
  for (std::uint32_t i : entries) {
    const std::uint64_t prefix = cp1251::LinePrefix(words[i]);
    if (sort == soAlphabet) {
      keyed.push_back({prefix, 0, i});
    } else if (counts[i] < kCountsInKey) {
      keyed.push_back({~prefix, ~static_cast<std::uint32_t>(counts[i]), i});
    } else {
      keyed.push_back({0, 0, i});
    }
  }
  return keyed;
}

// Sorts keyed entries and writes their order to `entries`: by key, then
// entries equal in key by the letters after their first 8.
void OrderKeyed(KeyedList& keyed, std::span<std::uint32_t> entries, const WordTally& tally, int sort,
                const CountProgress* progress) {
  const WordList& words = tally.Words();
  const auto& counts = tally.WordCounts();
  SortByKey(keyed, progress);
  const auto byCount = [&](std::uint32_t a, std::uint32_t b) {
    if (counts[a] != counts[b]) return counts[a] > counts[b];
    return cp1251::CompareLines(words[b], words[a]) < 0;
  };
  for (std::size_t i = 0; i < keyed.size(); ++i) entries[i] = keyed[i].index;
  for (auto first = keyed.begin(); first != keyed.end();) {
    const auto last = std::find_if(first + 1, keyed.end(), [&](const Keyed& entry) {
      return entry.low != first->low || entry.high != first->high;
    });
    const std::span<std::uint32_t> run = entries.subspan(static_cast<std::size_t>(first - keyed.begin()),
                                                         static_cast<std::size_t>(last - first));
    if (run.size() > 1) {  // most words are alone in their run
      if (sort == soCount && first->low == 0 && first->high == 0) {
        std::sort(run.begin(), run.end(), byCount);  // the counts too large for the key
      } else if ((first->low & 0xFF) != (sort == soCount ? 0xFF : 0)) {
        OrderRun(run, words, 8, sort == soCount, progress);
      }
    }
    first = last;
  }
}

// Splits keyed entries in two at a key near their median, taken from a
// sample: every entry of the first part comes before every entry of the
// second, and entries of equal key stay together, so that each part can be
// ordered on its own. None when the sample's keys are all one.
std::optional<std::pair<KeyedList, KeyedList>> SplitByKey(const KeyedList& keyed) {
  __extension__ using Key = unsigned __int128;  // GCC's and Clang's, not the standard's
  const auto keyOf = [](const Keyed& entry) { return Key(entry.high) << 64 | entry.low; };
  constexpr std::size_t kSample = 4096;
  std::vector<Key> sample;
  for (std::size_t i = 0; i < keyed.size(); i += std::max<std::size_t>(keyed.size() / kSample, 1)) {
    sample.push_back(keyOf(keyed[i]));
  }
  std::sort(sample.begin(), sample.end());
  // The median, or the next larger key where it is the least: the first part is never empty.
  auto at = sample.begin() + static_cast<std::ptrdiff_t>(sample.size() / 2);
  if (*at == sample.front()) at = std::upper_bound(sample.begin(), sample.end(), sample.front());
  if (at == sample.end()) return std::nullopt;
  const Key split = *at;
  std::pair<KeyedList, KeyedList> parts;
  parts.first.reserve(keyed.size() / 2 + keyed.size() / 16);
  parts.second.reserve(keyed.size() / 2 + keyed.size() / 16);
  for (const Keyed& entry : keyed) (keyOf(entry) < split ? parts.first : parts.second).push_back(entry);
  return parts;
}

// Distinct words padded with blanks compare as their lines do: after a word
// come at least two blanks, which sort before any letter. So the words
// themselves can be ordered in place of the lines. Entries are sorted first by
// their count and the order of their first 8 letters; only entries equal in
// both are then ordered by the letters after. A long list is cut in two parts
// by key, each ordered on a thread of its own. Returns where the second part
// begins: the entries' size when there is none.
std::size_t Order(std::vector<std::uint32_t>& entries, const WordTally& tally, int sort, const CountProgress* progress,
                  bool twoThreads = ProcessorCount() > 1) {
  KeyedList keyed = KeysOf(entries, tally, sort);
  constexpr std::size_t kSplitFrom = 1 << 18;
  auto parts = keyed.size() >= kSplitFrom && twoThreads ? SplitByKey(keyed) : std::nullopt;
  if (!parts) {
    OrderKeyed(keyed, entries, tally, sort, progress);
    return entries.size();
  }
  decltype(keyed)().swap(keyed);
  const std::span<std::uint32_t> all(entries);
  const std::size_t firstSize = parts->first.size();
  const std::function<void()> halves[] = {
      [&] { OrderKeyed(parts->first, all.first(firstSize), tally, sort, progress); },
      [&] { OrderKeyed(parts->second, all.subspan(firstSize), tally, sort, progress); }};
  RunInParallel(2, [&](unsigned i) { halves[i](); });
  return firstSize;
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

// Where a list of `size` words in an order already made is cut in two for
// two threads: at half when it is long and there are two.
std::size_t HalfOfALongList(std::size_t size) {
  constexpr std::size_t kSplitFrom = 1 << 18;
  return size >= kSplitFrom && ProcessorCount() > 1 ? size / 2 : size;
}

// The entries' words in the order `sort` asks. The list takes its room only
// once the keys are let go, and all of it at once: grown, it would be held
// twice for a moment. Two parts ordered apart are listed apart too.
ListedWords OrderedList(std::vector<std::uint32_t>& entries, const WordTally& tally, int sort,
                        const CountProgress* progress) {
  const std::size_t split =
      sort == soAlphabet || sort == soCount ? Order(entries, tally, sort, progress) : HalfOfALongList(entries.size());
  return ListInOrder(entries, tally, split);
}

// Entries in alphabetical order, ordered by count, most frequent first: a
// stable sort by count over them taken backwards, so that words of equal
// count stay descending, as the count's key orders them.
void OrderByCount(std::vector<std::uint32_t>& entries, const WordTally& tally, const CountProgress* progress) {
  const auto& counts = tally.WordCounts();
  KeyedList keyed;
  keyed.reserve(entries.size());
  constexpr std::size_t kAhead = 16;  // the counts are read all over their store: each asked for ahead of its use
  for (std::size_t n = entries.size(); n-- > 0;) {
    if (n >= kAhead) __builtin_prefetch(&counts[entries[n - kAhead]]);
    keyed.push_back({~counts[entries[n]], 0, entries[n]});
  }
  SortByKey(keyed, progress);
  for (std::size_t i = 0; i < keyed.size(); ++i) entries[i] = keyed[i].index;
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
  Order(entries, tally, soAlphabet, progress, false);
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
  return ReportOf(ListInOrder(entries, tally, HalfOfALongList(entries.size())), tally);
}
