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

// Where words occur: every occurrence with its line and the text either
// side, each read one byte at a time.
struct Occurrence {
  std::uint64_t line = 0;
  std::string small;               // the word as the list holds it
  std::string left, word, right;   // as the text has them; a line break is '\n', a control character ' '
  bool operator==(const Occurrence&) const = default;
};

// The text's characters around [start, stop): a line break (CR LF, CR, LF)
// one '\n', a control character a blank, `width` of them each side.
inline std::string Around(std::string_view text, std::size_t from, std::size_t width, bool forwards) {
  std::vector<std::string> characters;  // in text order
  std::size_t i = from;
  while (characters.size() < width && (forwards ? i < text.size() : i > 0)) {
    std::string c;
    if (forwards) {
      c = text.substr(i, text.compare(i, 2, "\r\n") == 0 ? 2 : 1);
      i += c.size();
    } else {
      c = text.substr(i - 1, 1);
      if (c == "\n" && i >= 2 && text[i - 2] == '\r') c = "\r\n";
      i -= c.size();
    }
    const auto byte = static_cast<unsigned char>(c[0]);
    characters.push_back(c[0] == '\r' || c[0] == '\n' ? "\n" : byte < 0x20 || byte == 0x7F ? " " : c);
  }
  if (!forwards) std::reverse(characters.begin(), characters.end());
  std::string shown;
  for (const std::string& c : characters) shown += c;
  return shown;
}

// `every`: every word is sought.
inline std::vector<Occurrence> Occurrences(std::string_view text, const CountOptions& options,
                                           const std::vector<std::string>& sought, std::size_t width,
                                           bool every = false) {
  std::vector<Occurrence> found;
  std::uint64_t line = 1;
  std::size_t start = 0;
  std::string small;
  bool inWord = false;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    bool letter = false;
    if (i < text.size()) {
      unsigned char c = Small(static_cast<unsigned char>(text[i]));
      if (options.YoAsE && c == 0xB8 && Weight(c, options.Lang) > 0) c = 0xE5;
      letter = Weight(c, options.Lang) > 0 || (c == kSoftHyphen);
      if (letter && !inWord) {
        start = i;
        small.clear();
      }
      if (letter && c != kSoftHyphen) small += static_cast<char>(c);
    }
    if (inWord && !letter && !small.empty() &&
        (every || std::find(sought.begin(), sought.end(), small) != sought.end())) {
      found.push_back({line, small, Around(text, start, width, false), std::string(text.substr(start, i - start)),
                       Around(text, i, width, true)});
    }
    inWord = letter;
    if (i < text.size() && (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')))) ++line;
  }
  return found;
}

}  // namespace model
