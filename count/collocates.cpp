/*
 * Counts the collocates of a node word and lists them. CollocateTally numbers the words through
 * SentenceWords and hands each batch of numbers to SpanCounter. SpanCounter counts, within each
 * sentence, how often every number stands within the node's left and right spans. ListCollocates
 * joins those counts with each word's count and the total, computes MI, T and G2, filters, sorts
 * and cuts the list. FormattedCollocates writes it out, and CountCollocates drives the reading of
 * the texts through the tally.
 */
#include "count/collocates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "count/formats.h"
#include "count/partnumbering.h"
#include "encoding/codepage.h"

// words_ is declared before counter_, so it is built first and can number the node for the
// counter.
CollocateTally::CollocateTally(const CountOptions& options, std::string_view node, CollocateSpan span)
    : words_(options), counter_(words_.Number(node), span) {}

void CollocateTally::Feed(std::string_view piece) {
  words_.Feed(piece, numbers_);
  Take(numbers_);
}

void CollocateTally::EndText() {
  words_.EndText(numbers_);
  Take(numbers_);
}

// The buffer is cleared after each batch so it is reused for the next piece.
void CollocateTally::Take(std::vector<std::uint32_t>& numbers) {
  counter_.Take(numbers);
  numbers.clear();
}

void SpanCounter::CountTogether(std::uint32_t number) {
  // The vector grows to fit the number, or doubles when that is more: from 8 entries, number 9
  // grows it to 16, and from 4 entries, number 10 grows it to 11.
  if (number >= together_.size()) together_.resize(std::max<std::size_t>(number + 1, 2 * together_.size()));
  ++together_[number];
}

void SpanCounter::EndRun() {
  before_.clear();
  rightLeft_.clear();
}

// Open right spans count each number before this number's own span is opened, and before_ gains
// the number only after the node check, so a node never counts itself. With span 1,1 and numbers A
// N B, A is counted from before_, and B from the open right span, once each. A word inside two
// nodes' spans counts once for each.
void SpanCounter::Take(const std::vector<std::uint32_t>& numbers) {
  for (const std::uint32_t number : numbers) {
    if (number == SentenceWords::kSentenceEnd) {  // no span crosses it
      EndRun();
      continue;
    }
    for (int& left : rightLeft_) {
      CountTogether(number);
      --left;
    }
    while (!rightLeft_.empty() && rightLeft_.front() == 0) rightLeft_.pop_front();
    if (number == node_) {
      for (const std::uint32_t word : before_) CountTogether(word);
      if (span_.right > 0) rightLeft_.push_back(span_.right);
    }
    if (span_.left > 0) {
      if (before_.size() == static_cast<std::size_t>(span_.left)) before_.pop_front();
      before_.push_back(number);
    }
  }
}

// With O = 4, nodeCount 10, span width 10 (so 100 places), f = 50 and N = 10000: expected =
// 100·50/10000 = 0.5, MI = log2(8) = 3 and T = (4 − 0.5)/2 = 1.75.
CollocateMeasures MeasuresOf(std::uint64_t together, std::uint64_t nodeCount, std::uint64_t wordCount,
                             std::uint64_t totalWords, int spanWidth) {
  const double o = static_cast<double>(together), n = static_cast<double>(totalWords);
  const double places = static_cast<double>(nodeCount) * spanWidth;  // inside the node's spans
  const double f = static_cast<double>(wordCount);
  const double expected = places * f / n;
  CollocateMeasures measures;
  measures.mi = std::log2(o / expected);
  measures.t = (o - expected) / std::sqrt(o);
  // The word and the other words, inside the spans and outside them.
  const double observed[2][2] = {{o, places - o}, {f - o, n - places - f + o}};
  const double rows[2] = {places, n - places}, columns[2] = {f, n - f};
  double sum = 0;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      const double e = rows[i] * columns[j] / n;
      // Cells that are empty, or that expect nothing, add nothing to the sum.
      if (observed[i][j] > 0 && e > 0) sum += observed[i][j] * std::log(observed[i][j] / e);  // 0 ln 0 is 0
    }
  }
  measures.g2 = 2 * sum;
  return measures;
}

std::optional<CollocateOrder> CollocateOrderNamed(std::string_view name) {
  if (name == "mi") return CollocateOrder::Mi;
  if (name == "t") return CollocateOrder::T;
  if (name == "g2") return CollocateOrder::G2;
  return std::nullopt;
}

namespace {

double MeasureFor(const Collocate& c, CollocateOrder order) {
  switch (order) {
    case CollocateOrder::Mi: return c.measures.mi;
    case CollocateOrder::T: return c.measures.t;
    case CollocateOrder::G2: return c.measures.g2;
    case CollocateOrder::Together: break;
  }
  return static_cast<double>(c.together);
}

bool PassesLimits(std::size_t length, const CountOptions& options) {
  // Keeps lengths above Min when Min is set and below Max when Max is set; the length is in
  // Windows-1251 bytes, one per letter.
  if (options.Min > 0 && length <= static_cast<std::size_t>(options.Min)) return false;
  return options.Max == 0 || (options.Max > 0 && length < static_cast<std::size_t>(options.Max));
}

}  // namespace

CollocateList ListCollocates(const CollocateTally& tally, const CountOptions& options, const ListLimits& limits,
                             std::uint64_t fewest, CollocateOrder order) {
  // The counts are held in a local vector because CollocateCounts keeps only a reference to them,
  // which must outlive the call below.
  const std::vector<std::uint64_t> counts = tally.Words().Counts();
  return ListCollocates(CollocateCounts{tally.Words().Words(), counts, tally.Words().TotalWords(), tally.Counter()},
                        options, limits, fewest, order);
}

CollocateList ListCollocates(const CollocateCounts& counted, const CountOptions& options, const ListLimits& limits,
                             std::uint64_t fewest, CollocateOrder order) {
  const WordList& words = counted.words;
  const std::vector<std::uint64_t>& counts = counted.counts;
  const std::uint32_t node = counted.together.Node();
  CollocateList list;
  list.node = std::string(words[node]);
  list.nodeCount = counts[node];
  list.totalWords = counted.totalWords;
  list.span = counted.together.Span();
  const std::vector<std::uint64_t>& together = counted.together.Together();
  for (std::size_t i = 0; i < together.size(); ++i) {
    // Words never seen near the node are left out even when fewest is 0.
    if (together[i] == 0 || together[i] < fewest) continue;
    const std::string word(words[i]);
    if (!PassesLimits(word.size(), options) || limits.stopWords.contains(word)) continue;
    list.collocates.push_back({word, together[i], counts[i],
                               MeasuresOf(together[i], list.nodeCount, counts[i], list.totalWords,
                                          list.span.Width())});
  }
  // Ties on the measure go to more times together, then to Windows-1251 alphabetical order, so the
  // order does not hang on the order of the numbers.
  std::sort(list.collocates.begin(), list.collocates.end(), [order](const Collocate& a, const Collocate& b) {
    const double ma = MeasureFor(a, order), mb = MeasureFor(b, order);
    if (ma != mb) return ma > mb;
    if (a.together != b.together) return a.together > b.together;
    return cp1251::CompareLines(a.word, b.word) < 0;
  });
  // The list is cut only after sorting, so it keeps the top entries by the chosen order.
  if (limits.top && list.collocates.size() > *limits.top) list.collocates.resize(*limits.top);
  return list;
}

namespace {

std::string Decimal(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A field with a comma, quote or line break goes in quotes with each quote doubled: a"b becomes
// "a""b".
std::string CsvField(const std::string& utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
  std::string quoted = "\"";
  for (char c : utf8) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// Right-aligns the text in a column of `width` by padding on the left; longer text is left whole.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

std::string FormattedCollocates(const CollocateList& list, ListFormat format) {
  std::string out;
  if (format == ListFormat::Json) {
    out = "{\"word\": ";
    AppendJsonString(out, cp1251::ToUtf8(list.node));
    out += ", \"count\": " + std::to_string(list.nodeCount) + ", \"total\": " + std::to_string(list.totalWords) +
           ", \"span\": {\"left\": " + std::to_string(list.span.left) +
           ", \"right\": " + std::to_string(list.span.right) + "}, \"collocates\": [";
    for (std::size_t i = 0; i < list.collocates.size(); ++i) {
      const Collocate& c = list.collocates[i];
      out += i ? ", {\"word\": " : "{\"word\": ";
      AppendJsonString(out, cp1251::ToUtf8(c.word));
      out += ", \"together\": " + std::to_string(c.together) + ", \"count\": " + std::to_string(c.count) +
             ", \"mi\": " + Decimal(c.measures.mi) + ", \"t_score\": " + Decimal(c.measures.t) +
             ", \"g2\": " + Decimal(c.measures.g2) + "}";
    }
    return out + "]}\n";
  }
  if (format == ListFormat::Csv) out = "word,together,count,mi,t_score,g2\r\n";
  if (format == ListFormat::Text || format == ListFormat::Report) {  // columns a reader is told the names of
    out = std::string("word") + std::string(16, ' ');
    for (const char* name : {"together", "count", "mi", "t_score", "g2"}) out += Padded(name, 10);
    out += format == ListFormat::Report ? "\r\n" : "\n";
  }
  for (const Collocate& c : list.collocates) {
    const std::string word = cp1251::ToUtf8(c.word);
    const std::string numbers[5] = {std::to_string(c.together), std::to_string(c.count), Decimal(c.measures.mi),
                                    Decimal(c.measures.t), Decimal(c.measures.g2)};
    if (format == ListFormat::Tsv) {
      out += word;
      for (const std::string& number : numbers) out += '\t' + number;
      out += '\n';
    } else if (format == ListFormat::Csv) {
      out += CsvField(word);
      for (const std::string& number : numbers) out += ',' + number;
      out += "\r\n";
    } else {  // text and report: padded like a word, in columns
      // The pad is measured on the Windows-1251 word, one byte per letter, because in UTF-8 a
      // Cyrillic letter takes two bytes and would shorten the pad.
      out += word + std::string(c.word.size() < 20 ? 20 - c.word.size() : 0, ' ');
      for (const std::string& number : numbers) out += Padded(number, 10);
      out += format == ListFormat::Report ? "\r\n" : "\n";
    }
  }
  return out;
}

std::optional<CountedCollocates> CountCollocates(const std::vector<Text>& texts, const CountOptions& options,
                                                 std::string_view node, CollocateSpan span, unsigned jobs) {
  CountedCollocates counted{CollocateTally(options, node, span), {}};
  counted.read = NumberInTurn(texts, counted.tally.WordsFound(), jobs,
                              [&](std::vector<std::uint32_t>& numbers) { counted.tally.Take(numbers); });
  // No text read means no list; the caller then writes an empty one.
  if (counted.tally.Words().TextLength() == 0) return std::nullopt;
  return counted;
}
