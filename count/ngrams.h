// Runs of two to five words within a sentence (n-grams), counted as runs of
// word numbers, and their list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "count/counted.h"
#include "count/limits.h"
#include "count/options.h"
#include "count/progress.h"
#include "count/report.h"
#include "count/sentencewords.h"
#include "count/textio.h"

// Distinct runs of n word numbers in order of first appearance, with their
// counts: an open-addressing table of their hashes, the runs back to back.
class NgramTable {
 public:
  explicit NgramTable(int n);

  // Counts the run of n numbers at `words`, `times` times.
  void Add(const std::uint32_t* words, std::uint64_t times = 1);
  // Starts loading the slot where that run is looked up first: a table of
  // millions of runs lies far out of the cache.
  void Prefetch(const std::uint32_t* words) const {
    __builtin_prefetch(&slots_[(KeyOf(words) * kMix) >> shift_]);
  }

  int N() const { return n_; }
  std::size_t size() const { return size_; }
  const std::uint32_t* Words(std::size_t i) const { return &words_[i * static_cast<std::size_t>(n_)]; }
  // Each run's count, in order of first appearance.
  std::vector<std::uint64_t> Counts() const;
  // Every run counted, repeats too.
  std::uint64_t Total() const { return total_; }

 private:
  // The count is kept in the slot: a run is counted where it is found.
  struct Slot {
    std::uint64_t key = 0;  // two numbers themselves, or the hash of more
    std::uint64_t count = 0;
    std::uint32_t entry = kFree;
  };
  static constexpr std::uint32_t kFree = UINT32_MAX;
  static constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;  // odd, its bits spread: the golden ratio's

  std::uint64_t KeyOf(const std::uint32_t* words) const;
  bool Holds(const Slot& slot, std::uint64_t key, const std::uint32_t* words) const;
  void Grow();

  int n_;
  int shift_;  // 64 less the table's bits: a key's slot is its mixed key's top bits
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> words_;
  std::size_t size_ = 0;
  std::uint64_t total_ = 0;
};

// A text's n-grams: the runs of n words that no sentence end, blank line or
// end of a text cuts.
class NgramTally {
 public:
  NgramTally(const CountOptions& options, int n);

  void Feed(std::string_view piece);
  // Ends a text: no n-gram runs from it into the next.
  void EndText();

  // The words found, and the n-grams of their numbers, apart: NumberInTurn
  // numbers the words while the n-grams of the numbers before are counted.
  SentenceWords& WordsFound() { return words_; }
  void Take(std::vector<std::uint32_t>& numbers);

  const SentenceWords& Words() const { return words_; }
  const NgramTable& Ngrams() const { return ngrams_; }

 private:

  SentenceWords words_;
  NgramTable ngrams_;
  std::vector<std::uint32_t> numbers_;  // of the piece fed
  std::array<std::uint32_t, 2 * kMostInNgram> last_{};  // the sentence's last words, the newest at run_ - 1
  int run_ = 0;
};

// The list of a tally's n-grams, each its words joined by one blank: those
// whose every word passes the length limits and that are not all stop
// words, seen more than Repeat times, in the order Sort asks (alphabetical
// by the whole phrase, by count, or of first appearance). TotalWords is
// the text's words. Throws CountCancelled when `progress` asks to stop.
CountReport NgramReport(const NgramTally& tally, const CountOptions& options, const StopWords& stopWords,
                        const CountProgress* progress = nullptr);
// The same of n-grams whose numbers are those of `words`, of a text of
// `totalWords` words and `textLength` bytes.
CountReport NgramReport(const WordList& words, const NgramTable& ngrams, std::uint64_t totalWords,
                        std::uint64_t textLength, const CountOptions& options, const StopWords& stopWords,
                        const CountProgress* progress = nullptr);

// "Всего слов - N, словосочетаний из n слов - K, из них показано - M".
std::string NgramSummary(std::uint64_t totalWords, int n, std::uint64_t ngrams, std::uint64_t shown);

// The n-grams of texts read in turn, none for an empty text, and what reading found.
struct CountedNgrams {
  NgramTally tally;
  TextRead read;
};
// With `jobs` of two or more the words are found on one thread, the n-grams counted on another.
std::optional<CountedNgrams> CountNgrams(const std::vector<Text>& texts, const CountOptions& options, int n,
                                         unsigned jobs = 1);
