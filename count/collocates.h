// The words that keep company with a word (its collocates): those within a
// span of words either side of it, inside its sentence, with measures of how
// strongly they belong together.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "count/counted.h"
#include "count/formats.h"
#include "count/limits.h"
#include "count/options.h"
#include "count/sentencewords.h"
#include "count/textio.h"

// Words either side of the word: the span's width is left + right.
struct CollocateSpan {
  int left = 5;
  int right = 5;
  int Width() const { return left + right; }
};

// Counts, for every number, how often it stands within the span of one
// number (the node), in runs of numbers that SentenceWords::kSentenceEnd parts.
class SpanCounter {
 public:
  SpanCounter(std::uint32_t node, CollocateSpan span) : node_(node), span_(span) {}

  void Take(const std::vector<std::uint32_t>& numbers);
  // Ends a run: no span crosses it.
  void EndRun();

  std::uint32_t Node() const { return node_; }
  CollocateSpan Span() const { return span_; }
  // By number: the times it stands within a span of the node.
  const std::vector<std::uint64_t>& Together() const { return together_; }

 private:
  void CountTogether(std::uint32_t number);

  std::uint32_t node_;
  CollocateSpan span_;
  std::deque<std::uint32_t> before_;  // the run's last numbers, up to the left span
  std::deque<int> rightLeft_;         // for each node whose right span is open, the numbers it still takes
  std::vector<std::uint64_t> together_;
};

// Counts, for every word, how often it stands within the span of the word
// sought (the node).
class CollocateTally {
 public:
  // `node` in small letters, as the list holds words.
  CollocateTally(const CountOptions& options, std::string_view node, CollocateSpan span);

  void Feed(std::string_view piece);
  // Ends a text: no span runs from it into the next.
  void EndText();

  // The words found, and their numbers taken, apart, as for n-grams.
  SentenceWords& WordsFound() { return words_; }
  void Take(std::vector<std::uint32_t>& numbers);

  const SentenceWords& Words() const { return words_; }
  std::uint32_t Node() const { return counter_.Node(); }
  // By word number: the times the word stands within a span of the node.
  const std::vector<std::uint64_t>& Together() const { return counter_.Together(); }
  CollocateSpan Span() const { return counter_.Span(); }
  const SpanCounter& Counter() const { return counter_; }

 private:
  SentenceWords words_;
  SpanCounter counter_;
  std::vector<std::uint32_t> numbers_;  // of the piece fed
};

// How strongly a word belongs with the node. With N the words counted, O the
// times together, f the counts and S the span's width:
// MI = log2(O·N / (f(node)·f(word)·S)); T = (O − E) / √O with
// E = f(node)·f(word)·S / N; G2 = 2 Σ O_ij ln(O_ij / E_ij) over the 2×2 table
// of the word and the other words, inside the node's f(node)·S places and
// outside them.
struct CollocateMeasures {
  double mi = 0, t = 0, g2 = 0;
};
CollocateMeasures MeasuresOf(std::uint64_t together, std::uint64_t nodeCount, std::uint64_t wordCount,
                             std::uint64_t totalWords, int spanWidth);

enum class CollocateOrder { Together, Mi, T, G2 };

// "mi", "t", "g2": an order by a measure.
std::optional<CollocateOrder> CollocateOrderNamed(std::string_view name);

struct Collocate {
  std::string word;  // small Windows-1251 letters
  std::uint64_t together = 0;
  std::uint64_t count = 0;
  CollocateMeasures measures;
};

struct CollocateList {
  std::string node;  // small Windows-1251 letters
  std::uint64_t nodeCount = 0;
  std::uint64_t totalWords = 0;
  CollocateSpan span;
  std::vector<Collocate> collocates;
};

// The collocates seen together at least `fewest` times, whose word passes
// the length limits and is no stop word, most first by `order` (ties by
// times together, then alphabetically), the first `top` of them when given.
CollocateList ListCollocates(const CollocateTally& tally, const CountOptions& options, const ListLimits& limits,
                             std::uint64_t fewest, CollocateOrder order);

// What a list of collocates is made of: the words (or lemmas) by number,
// their counts, the node's number and how often each stood near it.
struct CollocateCounts {
  const WordList& words;
  const std::vector<std::uint64_t>& counts;
  std::uint64_t totalWords;
  const SpanCounter& together;
};
CollocateList ListCollocates(const CollocateCounts& counted, const CountOptions& options, const ListLimits& limits,
                             std::uint64_t fewest, CollocateOrder order);

// text: the word padded to 20 characters, then together, count, MI, T and
//   G2 in columns; tsv: word, together, count, mi, t_score, g2 lines, no
//   header; csv: the same with a header; json: {"word", "count", "total",
//   "span": {"left", "right"}, "collocates": [...]}. Measures with two
//   decimals; all in UTF-8.
std::string FormattedCollocates(const CollocateList& list, ListFormat format);

// The collocates of texts read in turn, none for an empty text, and what reading found.
struct CountedCollocates {
  CollocateTally tally;
  TextRead read;
};
std::optional<CountedCollocates> CountCollocates(const std::vector<Text>& texts, const CountOptions& options,
                                                 std::string_view node, CollocateSpan span, unsigned jobs = 1);
