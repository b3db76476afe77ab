// Keywords: the words that set one text apart from another, by Dunning's
// log-likelihood (G2) as Rayson computes it, with Hardie's log ratio as
// the size of the difference.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "count/formats.h"
#include "count/limits.h"
#include "count/report.h"
#include "count/wordlist.h"

// G2 of a word counted a times in a text of c words and b times in one of d:
// 2 (a ln(a/E1) + b ln(b/E2)), E1 = c(a+b)/(c+d), E2 = d(a+b)/(c+d), a term
// with a zero count being 0.
double LogLikelihood(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d);
// log2((a/c) / (b/d)), a zero count taken as 0.5: positive where the word is
// the more frequent in the first text.
double LogRatio(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d);

// A text's words (small letters, Windows-1251) with their counts, in order
// of first appearance, and the number of words they are counted out of.
class WordFrequencies {
 public:
  WordFrequencies() = default;
  // A count's own list of words with their counts, taken as it is: no word
  // is looked up again; `total` is the words counted.
  WordFrequencies(WordList words, std::vector<std::uint64_t> counts, std::uint64_t total)
      : words_(std::move(words)), counts_(std::move(counts)), total_(total) {
    words_.MakeLookup();  // a count on several threads hands its list on without one
  }

  // Adds `count` to the word's count and to the total.
  void Add(std::string_view word, std::uint64_t count);
  // Room for `words` distinct words at once.
  void Reserve(std::size_t words) {
    counts_.reserve(words);
    words_.Reserve(words);
  }
  // Words counted that are not listed (a saved list's total beyond its lines).
  void AddUnlisted(std::uint64_t count) { total_ += count; }
  // Leaves the stop words out, and out of the total.
  void LeaveOut(const StopWords& words);
  // Another text's words taken in with these.
  void Join(const WordFrequencies& other);

  std::size_t size() const { return counts_.size(); }
  std::string_view Word(std::size_t i) const { return words_[i]; }
  std::uint64_t Count(std::size_t i) const { return counts_[i]; }
  // A word's count, 0 for a word not listed.
  std::uint64_t CountOf(std::string_view word) const;
  bool Lists(std::string_view word) const { return words_.Find(word).has_value(); }
  std::uint64_t Total() const { return total_; }

 private:
  WordList words_;  // the words in small letters, in order; their counts are counts_
  std::vector<std::uint64_t> counts_;
  std::uint64_t total_ = 0;
};

// A report's words, out of its total.
WordFrequencies FrequenciesOf(const CountReport& report);

struct Keyword {
  std::string word;
  std::uint64_t count = 0, refCount = 0;
  double perMillion = 0, refPerMillion = 0, g2 = 0, logRatio = 0;
};

// The usual thresholds of G2: p < 0.05, 0.01, 0.001, 0.0001.
inline constexpr double kKeynessThresholds[] = {3.84, 6.63, 10.83, 15.13};

// Which keywords are listed: G2 at least `minG2`; the length and repeat
// limits of the count options, taken to the target's count once G2 is
// known; the first `top` of them.
struct KeynessLimits {
  double minG2 = kKeynessThresholds[0];
  int Min = 0, Max = 0, Repeat = 0;
  std::optional<std::uint64_t> top;
};

// Each word of the target or the reference with its G2 and log ratio,
// ordered by G2 from the largest (of equal G2, in order of first appearance,
// the target's words first).
std::vector<Keyword> Keywords(const WordFrequencies& target, const WordFrequencies& reference,
                              const KeynessLimits& limits);

// text: a header, then a line a word, columns aligned; tsv and csv: the
// header word, count, ref_count, per_million, ref_per_million, g2, log_ratio
// and the figures to two decimals; json: {"total", "ref_total", "words": [...]}.
std::string FormattedKeywords(const std::vector<Keyword>& keywords, ListFormat format, std::uint64_t total,
                              std::uint64_t refTotal);
