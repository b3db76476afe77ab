// Runs of two to five words within a sentence (n-grams), counted as runs of
// word numbers, and their list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "count/counted.h"
#include "count/limits.h"
#include "count/options.h"
#include "count/progress.h"
#include "count/report.h"
#include "count/sentencewords.h"
#include "count/tally.h"
#include "count/textio.h"
#include "platform/hugepages.h"

// Distinct runs of n word numbers in order of first appearance, with their
// counts: an open-addressing table of their hashes, the runs back to back.
class NgramTable {
 public:
  explicit NgramTable(int n);

  // Counts the run of n numbers at `words`, `times` times.
  void Add(const std::uint32_t* words, std::uint64_t times = 1) { Add(words, KeyOf(words), times); }
  // The same, given the run's key.
  void Add(const std::uint32_t* words, std::uint64_t key, std::uint64_t times);
  std::uint64_t KeyOf(const std::uint32_t* words) const { return KeyOf(words, n_); }
  // A run of n numbers' key: two numbers themselves, or the hash of more.
  static std::uint64_t KeyOf(const std::uint32_t* words, int n);
  // Starts loading the slot where a run of that key is looked up first: a
  // table of millions of runs lies far out of the cache.
  void Prefetch(std::uint64_t key) const { __builtin_prefetch(&slots_[(key * kMix) >> shift_]); }

  int N() const { return n_; }
  std::size_t size() const { return size_; }
  // Empties the table, keeping its room for as many runs again.
  void Clear();
  const std::uint32_t* Words(std::size_t i) const { return &words_[i * static_cast<std::size_t>(n_)]; }
  // Each run's count, in order of first appearance.
  std::vector<std::uint64_t> Counts() const;
  // Every run counted, repeats too.
  std::uint64_t Total() const { return total_; }

 private:
  // Four slots to a cache line. The count is kept in the slot, where the
  // run is found; the rare count past 32 bits goes on in `largeCounts_`.
  struct Slot {
    std::uint64_t key = 0;  // two numbers themselves, or the hash of more
    std::uint32_t entry = kFree;
    std::uint32_t count = 0;
  };
  static constexpr std::uint32_t kFree = UINT32_MAX;
  static constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;  // odd, its bits spread: the golden ratio's

  bool Holds(const Slot& slot, std::uint64_t key, const std::uint32_t* words) const;
  void CountMore(Slot& slot, std::uint64_t times);
  void Grow();

  int n_;
  int shift_;  // 64 less the table's bits: a key's slot is its mixed key's top bits
  std::vector<Slot, HugePageAllocator<Slot>> slots_;
  std::vector<std::uint32_t, HugePageAllocator<std::uint32_t>> words_;
  std::unordered_map<std::uint32_t, std::uint64_t> largeCounts_;  // by entry: what its slot's count could not hold
  std::size_t size_ = 0;
  std::uint64_t total_ = 0;
};

class NgramRuns;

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
  // The n-grams counted since the last run written, or all where none was.
  const NgramTable& Ngrams() const { return ngrams_; }
  // Every n-gram counted, repeats too.
  std::uint64_t TotalNgrams() const { return writtenTotal_ + ngrams_.Total(); }

  // Once the table holds `ngrams` distinct n-grams it is written to a
  // temporary file as a run, and starts afresh; 0, as made, keeps all in memory.
  void WriteRunsBeyond(std::size_t ngrams) { writeBeyond_ = ngrams; }
  // The runs written, if any, and the distinct n-grams they met in turn.
  const NgramRuns* Runs() const { return runs_.get(); }
  std::uint64_t SeenInRuns() const { return seenInRuns_; }

 private:
  void WriteRun();

  SentenceWords words_;
  NgramTable ngrams_;
  std::size_t writeBeyond_ = 0;
  std::shared_ptr<NgramRuns> runs_;
  std::uint64_t seenInRuns_ = 0;
  std::uint64_t writtenTotal_ = 0;
  std::vector<std::uint32_t> numbers_;  // of the piece fed
  // The last words of the sentence the pieces before left open, up to n - 1.
  std::vector<std::uint32_t> openRun_;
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

// The n-grams of a tally written in runs that `takes` keeps, given each
// one's numbers and count, in one table in order of first appearance: those
// of the runs merged back with those since.
NgramTable GatheredNgrams(const NgramTally& tally, const std::function<bool(const std::uint32_t*, std::uint64_t)>& takes);

// NgramReport in two steps, so that the n-grams' table can go between them:
// the n-grams listed, as phrases, and then their report.
struct NgramList {
  WordTally phrases;
  int n = kFewestInNgram;
  std::uint64_t ngrams = 0;  // every n-gram counted, repeats too
};
NgramList ListNgrams(const NgramTally& tally, const CountOptions& options, const StopWords& stopWords);
NgramList ListNgrams(const WordList& words, const NgramTable& ngrams, std::uint64_t totalWords,
                     std::uint64_t textLength, const CountOptions& options, const StopWords& stopWords);
CountReport ReportOfNgrams(const NgramList& list, const CountOptions& options, const CountProgress* progress = nullptr);

// "Всего слов - N, словосочетаний из n слов - K, из них показано - M".
std::string NgramSummary(std::uint64_t totalWords, int n, std::uint64_t ngrams, std::uint64_t shown);

// The n-grams of texts read in turn, none for an empty text, and what reading found.
struct CountedNgrams {
  NgramTally tally;
  TextRead read;
};
// With `jobs` of two or more the words are numbered and the n-grams counted
// on two threads; with `writeRunsBeyond`, the n-grams beyond it are written
// to a temporary file in runs (NgramTally::WriteRunsBeyond).
std::optional<CountedNgrams> CountNgrams(const std::vector<Text>& texts, const CountOptions& options, int n,
                                         unsigned jobs = 1, std::size_t writeRunsBeyond = 0);
