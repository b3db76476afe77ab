// A plain model of a count run for the fuzz targets: a map from word to
// count, built one byte at a time, and the report lines built from it, with
// nothing shared with the tally.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "count/options.h"

namespace model {

// The small letter of a Windows-1251 capital: A-Z, А-Я (0xC0-0xDF) and Ё
// (0xA8). Other capitals of the code page are no letters of either alphabet.
inline unsigned char Small(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF)) return static_cast<unsigned char>(c + 0x20);
  if (c == 0xA8) return 0xB8;
  return c;
}

// A small letter's place in the alphabet, ё between е and ж; 0 for no letter.
inline int Weight(unsigned char small, int lang) {
  const bool english = lang != lnRussian, russian = lang != lnEnglish;
  if (english && small >= 'a' && small <= 'z') return 1 + (small - 'a');
  if (russian && small >= 0xE0) return 100 + 2 * (small - 0xE0) + (small > 0xE5 ? 2 : 0);
  if (russian && small == 0xB8) return 100 + 2 * 6;  // after е (0xE5), before ж
  return 0;
}

// Line order of two words: letter by letter, a shorter word first.
inline bool Before(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return Weight(static_cast<unsigned char>(x), lnBoth) < Weight(static_cast<unsigned char>(y), lnBoth);
  });
}

inline std::string Line(const std::string& word, std::uint64_t count) {
  std::string line = word;
  if (line.size() < 20) line.resize(20, ' ');
  const std::string digits = std::to_string(count);
  line += "  " + std::string(digits.size() < 3 ? 3 - digits.size() : 0, ' ') + digits;
  return line;
}

struct Report {
  std::uint64_t total = 0;
  std::vector<std::string> lines;
};

inline Report Count(std::string_view text, const CountOptions& options) {
  std::map<std::string, std::uint64_t> counts;
  std::vector<std::string> firstSeen;
  Report report;
  std::string word;
  const auto end = [&] {
    if (word.empty()) return;
    ++report.total;
    const auto n = static_cast<long long>(word.size());
    if ((options.Min == 0 || n > options.Min) && (options.Max == 0 || n < options.Max)) {
      if (counts[word]++ == 0) firstSeen.push_back(word);
    }
    word.clear();
  };
  for (char c : text) {
    const unsigned char small = Small(static_cast<unsigned char>(c));
    if (Weight(small, options.Lang) > 0) {
      word += static_cast<char>(small);
    } else {
      end();
    }
  }
  end();

  std::vector<std::string> words;
  for (const std::string& w : firstSeen) {
    if (options.Repeat <= 0 || counts[w] > static_cast<std::uint64_t>(options.Repeat)) words.push_back(w);
  }
  if (options.Sort == soAlphabet) std::sort(words.begin(), words.end(), Before);
  if (options.Sort == soCount) {
    std::sort(words.begin(), words.end(), [&](const std::string& a, const std::string& b) {
      return counts[a] != counts[b] ? counts[a] > counts[b] : Before(b, a);
    });
  }
  for (const std::string& w : words) report.lines.push_back(Line(w, counts[w]));
  return report;
}

}  // namespace model
