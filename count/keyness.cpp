/*
 * Measures how a target word list differs from a reference one and formats the result.
 * WordFrequencies keeps a WordList whose indices run parallel to counts_, with a total that may
 * exceed the listed counts. Keywords pairs each word of either list with its count in the other,
 * computes G2, log ratio and rates per million, drops words with Passes, sorts and cuts to top.
 * FormattedKeywords then writes them as aligned text, TSV, CSV or JSON.
 */
#include "count/keyness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "encoding/codepage.h"

// Both totals zero returns 0 rather than dividing by zero. Example: a=10, b=0, c=d=1000 gives E1 =
// 1000·10/2000 = 5, so G2 = 2·10·ln 2 ≈ 13.86.
double LogLikelihood(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
  if (c + d == 0) return 0;
  const double both = static_cast<double>(a) + static_cast<double>(b);
  const double all = static_cast<double>(c) + static_cast<double>(d);
  const auto term = [&](std::uint64_t observed, std::uint64_t total) {
    if (observed == 0) return 0.0;
    const double expected = static_cast<double>(total) * both / all;
    return static_cast<double>(observed) * std::log(static_cast<double>(observed) / expected);
  };
  return 2 * (term(a, c) + term(b, d));
}

double LogRatio(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
  const auto rate = [](std::uint64_t n, std::uint64_t total) {
    // A zero count is taken as 0.5 so the logarithm stays finite. For a=0, b=4, c=d=1000 the ratio
    // is 0.0005/0.004 = 0.125, giving -3.
    return (n == 0 ? 0.5 : static_cast<double>(n)) / static_cast<double>(total);
  };
  return std::log2(rate(a, c) / rate(b, d));
}

void WordFrequencies::Add(std::string_view word, std::uint64_t count) {
  total_ += count;
  // WordList::Add returns the word's index. For a new word that index equals counts_.size(), so
  // its count is appended; an existing one is added to.
  const std::size_t at = words_.Add(word, 0);
  if (at == counts_.size()) {
    counts_.push_back(count);
  } else {
    counts_[at] += count;
  }
}

void WordFrequencies::LeaveOut(const StopWords& stopWords) {
  if (stopWords.empty()) return;
  WordFrequencies kept;
  std::uint64_t left = 0;
  for (std::size_t i = 0; i < size(); ++i) {
    if (stopWords.contains(std::string(Word(i)))) {
      left += Count(i);
    } else {
      kept.Add(Word(i), Count(i));
    }
  }
  // kept.Add built kept's total from the kept counts alone, so it is replaced by the old total
  // less the stop words' counts. Words counted but not listed stay in it: a total of 100 with 30
  // stop-word occurrences leaves 70. min keeps the subtraction from wrapping.
  kept.total_ = total_ - std::min(total_, left);
  *this = std::move(kept);
}

void WordFrequencies::Join(const WordFrequencies& other) {
  std::uint64_t listed = 0;
  for (std::size_t i = 0; i < other.size(); ++i) {
    Add(other.Word(i), other.Count(i));
    listed += other.Count(i);
  }
  // Add already put each listed count into total_, so only the other list's unlisted remainder is
  // added: a total of 50 with 40 listed adds 10.
  total_ += other.total_ - std::min(other.total_, listed);
}

std::uint64_t WordFrequencies::CountOf(std::string_view word) const {
  const std::optional<std::size_t> at = words_.Find(word);
  return at ? counts_[*at] : 0;
}

WordFrequencies FrequenciesOf(const CountReport& report) {
  WordFrequencies frequencies;
  frequencies.Reserve(report.Words.size());
  std::uint64_t listed = 0;
  for (std::size_t i = 0; i < report.Words.size(); ++i) {
    frequencies.Add(report.Words.Word(i), report.Words.Count(i));
    listed += report.Words.Count(i);
  }
  // The report's words beyond its listed ones count toward the total only.
  frequencies.AddUnlisted(report.TotalWords - std::min(report.TotalWords, listed));
  return frequencies;
}

namespace {

bool Passes(const Keyword& keyword, const KeynessLimits& limits) {
  const std::size_t length = keyword.word.size();  // a letter a byte in Windows-1251
  // Lengths are in bytes, one per letter. A word of Min letters or fewer is dropped, so Min 3
  // drops three-letter words. A negative Max drops every word, and a positive Max drops words of
  // Max letters or more. Repeat drops words whose target count is at most Repeat.
  if (limits.Min > 0 && length <= static_cast<std::size_t>(limits.Min)) return false;
  if (limits.Max != 0 && (limits.Max < 0 || length >= static_cast<std::size_t>(limits.Max))) return false;
  if (limits.Repeat > 0 && keyword.count <= static_cast<std::uint64_t>(limits.Repeat)) return false;
  return keyword.g2 >= limits.minG2;
}

}  // namespace

std::vector<Keyword> Keywords(const WordFrequencies& target, const WordFrequencies& reference,
                              const KeynessLimits& limits) {
  // c and d are the lists' totals, unlisted words included.
  const std::uint64_t c = target.Total(), d = reference.Total();
  std::vector<Keyword> keywords;
  const auto add = [&](std::string_view word, std::uint64_t a, std::uint64_t b) {
    Keyword keyword{std::string(word), a, b, 0, 0, LogLikelihood(a, b, c, d), LogRatio(a, b, c, d)};
    // A zero total gives a rate of 0. For example, 5 occurrences in 200000 words are 25 per
    // million.
    keyword.perMillion = c == 0 ? 0 : static_cast<double>(a) * 1e6 / static_cast<double>(c);
    keyword.refPerMillion = d == 0 ? 0 : static_cast<double>(b) * 1e6 / static_cast<double>(d);
    if (Passes(keyword, limits)) keywords.push_back(std::move(keyword));
  };
  // The target's words in its order, then the reference's own: each word
  // looked up once, in the other list.
  for (std::size_t i = 0; i < target.size(); ++i) {
    const std::string_view word = target.Word(i);
    add(word, target.Count(i), reference.CountOf(word));
  }
  for (std::size_t i = 0; i < reference.size(); ++i) {
    const std::string_view word = reference.Word(i);
    // Only words the target lacks are added here, with a target count of 0, so no word appears
    // twice.
    if (!target.Lists(word)) add(word, 0, reference.Count(i));
  }
  // A stable sort keeps the loop's order among equal G2: target words in first appearance, then
  // the reference's own.
  std::stable_sort(keywords.begin(), keywords.end(), [](const Keyword& x, const Keyword& y) { return x.g2 > y.g2; });
  // top is applied after sorting, so it keeps the highest G2.
  if (limits.top && keywords.size() > *limits.top) keywords.resize(*limits.top);
  return keywords;
}

namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  const std::string_view written = text;
  // A small negative value rounds to "-0.00", which reads as a sign with no size.
  if (written.starts_with('-') && written.find_first_not_of("-0.") == std::string_view::npos) return text + 1;
  return text;
}

constexpr const char* kColumns[] = {"word", "count", "ref_count", "per_million", "ref_per_million", "g2", "log_ratio"};

std::vector<std::string> Fields(const Keyword& keyword, int decimals) {
  return {cp1251::ToUtf8(keyword.word), std::to_string(keyword.count), std::to_string(keyword.refCount),
          Fixed(keyword.perMillion, decimals), Fixed(keyword.refPerMillion, decimals), Fixed(keyword.g2, decimals),
          Fixed(keyword.logRatio, decimals)};
}

std::string Separated(const std::vector<Keyword>& keywords, char separator, const char* lineEnd, bool quoted) {
  std::string out;
  for (const char* column : kColumns) out += std::string(column) + separator;
  // A separator follows every header column. The last one is overwritten with lineEnd's first
  // character and the rest of lineEnd is appended, so CSV's header ends "log_ratio\r\n".
  out.back() = lineEnd[0];
  out += lineEnd + 1;
  for (const Keyword& keyword : keywords) {
    const std::vector<std::string> fields = Fields(keyword, 2);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) out += separator;
      out += quoted ? CsvField(fields[i]) : fields[i];
    }
    out += lineEnd;
  }
  return out;
}

// Columns padded to a width, the word to 20 characters as in the list.
std::string Aligned(const std::vector<Keyword>& keywords) {
  char line[256];
  std::string out;
  std::snprintf(line, sizeof line, "%-20s  %9s %9s %12s %12s %9s %9s\n", "word", "count", "ref_count", "per_million",
                "ref_per_million", "g2", "log_ratio");
  out += line;
  for (const Keyword& keyword : keywords) {
    const std::vector<std::string> f = Fields(keyword, 2);
    std::string word = keyword.word;
    // The word is padded in Windows-1251, where a byte is a letter, before conversion, so columns
    // line up in UTF-8. Longer words are not cut.
    if (word.size() < 20) word.resize(20, ' ');
    std::snprintf(line, sizeof line, "  %9s %9s %12s %12s %9s %9s\n", f[1].c_str(), f[2].c_str(), f[3].c_str(),
                  f[4].c_str(), f[5].c_str(), f[6].c_str());
    out += cp1251::ToUtf8(word) + line;
  }
  return out;
}

std::string Json(const std::vector<Keyword>& keywords, std::uint64_t total, std::uint64_t refTotal) {
  std::string out = "{\"total\": " + std::to_string(total) + ", \"ref_total\": " + std::to_string(refTotal) +
                    ", \"words\": [";
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    // JSON figures use four decimals. The word is quoted, and the rest are written as bare numbers
    // under the kColumns names.
    const std::vector<std::string> f = Fields(keywords[i], 4);
    out += i == 0 ? "\n  {\"word\": " : ",\n  {\"word\": ";
    AppendJsonString(out, f[0]);
    for (std::size_t k = 1; k < f.size(); ++k) out += std::string(", \"") + kColumns[k] + "\": " + f[k];
    out += "}";
  }
  // An empty list closes as "[]}".
  out += keywords.empty() ? "]}\n" : "\n]}\n";
  return out;
}

}  // namespace

std::string FormattedKeywords(const std::vector<Keyword>& keywords, ListFormat format, std::uint64_t total,
                              std::uint64_t refTotal) {
  switch (format) {
    case ListFormat::Tsv: return Separated(keywords, '\t', "\n", false);
    case ListFormat::Csv: return Separated(keywords, ',', "\r\n", true);
    case ListFormat::Json: return Json(keywords, total, refTotal);
    // Text and Report both fall through to the aligned table.
    case ListFormat::Text:
    case ListFormat::Report: break;
  }
  return Aligned(keywords);
}
