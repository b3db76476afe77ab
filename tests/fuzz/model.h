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

// The small letter of a Windows-1251 capital: A-Z, А-Я (0xC0-0xDF), and the
// other Cyrillic capitals (Ё, Ђ, Ї ...), listed with their small letters.
inline unsigned char Small(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF)) return static_cast<unsigned char>(c + 0x20);
  static constexpr unsigned char kPairs[][2] = {{0xA8, 0xB8}, {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C},
                                                {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC},
                                                {0xA5, 0xB4}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
  for (const auto& pair : kPairs) {
    if (c == pair[0]) return pair[1];
  }
  return c;
}

inline constexpr unsigned char kSoftHyphen = 0xAD;  // dropped: the letters either side make one word

// A small letter's place in the alphabet, ё and є after е, ґ and ѓ after г
// and so on; 0 for no letter.
inline int Weight(unsigned char small, int lang) {
  const bool english = lang != lnRussian, russian = lang != lnEnglish;
  if (english && small >= 'a' && small <= 'z') return 1 + (small - 'a');
  if (!russian) return 0;
  if (small >= 0xE0) return 100 + 3 * (small - 0xE0);
  // Each rare letter, the Russian letter it follows, and its place after it.
  static constexpr unsigned char kAfter[][3] = {{0xB8, 0xE5, 1}, {0xBA, 0xE5, 2}, {0xB4, 0xE3, 1}, {0x83, 0xE3, 2},
                                                {0xB3, 0xE8, 1}, {0xBF, 0xE8, 2}, {0xA2, 0xF3, 1}, {0x90, 0xE4, 1},
                                                {0x9D, 0xEA, 1}, {0xBE, 0xE7, 1}, {0xBC, 0xE9, 1}, {0x9A, 0xEB, 1},
                                                {0x9C, 0xED, 1}, {0x9E, 0xF2, 1}, {0x9F, 0xF7, 1}};
  for (const auto& after : kAfter) {
    if (small == after[0]) return 100 + 3 * (after[1] - 0xE0) + after[2];
  }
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
    unsigned char small = Small(static_cast<unsigned char>(c));
    if (options.YoAsE && small == 0xB8 && Weight(small, options.Lang) > 0) small = 0xE5;  // ё as е
    if (Weight(small, options.Lang) > 0) {
      word += static_cast<char>(small);
    } else if (small != kSoftHyphen) {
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
