#include "count/ordering.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "encoding/codepage.h"
#include "platform/hugepages.h"
#include "platform/threads.h"

namespace {

// A list this long is ordered, and listed, in two parts on two threads.
constexpr std::size_t kSplitFrom = 1 << 18;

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

}  // namespace

// Distinct words padded with blanks compare as their lines do: after a word
// come at least two blanks, which sort before any letter. So the words
// themselves can be ordered in place of the lines. Entries are sorted first by
// their count and the order of their first 8 letters; only entries equal in
// both are then ordered by the letters after.
std::size_t OrderEntries(std::vector<std::uint32_t>& entries, const WordTally& tally, int sort,
                         const CountProgress* progress, bool twoThreads) {
  if (sort != soAlphabet && sort != soCount) return HalfOfALongList(entries.size(), twoThreads);
  KeyedList keyed = KeysOf(entries, tally, sort);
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

// A stable sort by count over the entries taken backwards, so that words of
// equal count stay descending, as the count's key orders them.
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

std::size_t HalfOfALongList(std::size_t size, bool twoThreads) {
  return size >= kSplitFrom && twoThreads ? size / 2 : size;
}
