/*
 * Matches a typed pattern against the words of a list. A pattern with no "*" or "?" is looked for
 * anywhere in a word, and one with either must match the whole word. FindWords walks the list in
 * order and collects the index of each word that matches.
 */
#include "count/wordfind.h"

namespace {

bool Wild(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

// `pattern` matched against the whole of `text`, "*" and "?" as wildcards:
// the usual walk that goes back to the last "*" on a mismatch.
bool MatchesWhole(std::string_view text, std::string_view pattern) {
  std::size_t t = 0, p = 0;
  std::size_t star = std::string_view::npos, starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starText = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      // On a mismatch after a "*", the star takes one more text byte and the rest of the pattern
      // is tried again from there. "*ость" against «кость» first tries an empty star, fails at
      // «к», then retries one byte on and matches.
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool WordHolds(std::string_view word, std::string_view pattern) {
  return Wild(pattern) ? MatchesWhole(word, pattern) : word.find(pattern) != std::string_view::npos;
}

std::vector<std::uint32_t> FindWords(const ListedWords& words, std::string_view pattern,
                                     const std::atomic<bool>* stop) {
  std::vector<std::uint32_t> found;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The stop flag is read only every 65536 words, at index 0 first, so a stop set before the
    // call gives an empty result.
    if (stop && i % 65536 == 0 && stop->load(std::memory_order_relaxed)) break;
    if (WordHolds(words.Word(i), pattern)) found.push_back(static_cast<std::uint32_t>(i));
  }
  return found;
}
