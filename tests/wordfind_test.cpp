/*
 * Checks that FindWords picks the listed words a pattern matches, in their listed order, that
 * WordHolds agrees with it word by word, and that a stop flag already set makes it find nothing.
 */
#include "count/wordfind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "cp.h"

namespace {

// Several words hold "от", "ость" or "не" at the start, middle or end, so each pattern's list
// tells a substring match from a whole-word match.
const std::vector<std::string> kWords = {"кость", "неприятностью", "радость", "не", "небо", "синее",
                                         "кот",   "от",            "скот",    "тот", "котёнок"};

ListedWords Listed(const std::vector<std::string>& words) {
  ListedWords listed;
  for (const std::string& word : words) listed.Append(W(word), 1);
  return listed;
}

}  // namespace

// Letters alone are found anywhere in a word; a pattern with "*" or "?" is
// the whole word.
TEST(WordFind, LettersAnywhereAndPatternsAsWholeWords) {
  struct Case {
    const char* pattern;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"ость", {"кость", "неприятностью", "радость"}},
      {"*ость", {"кость", "радость"}},
      {"не*", {"неприятностью", "не", "небо"}},
      {"?от", {"кот", "тот"}},
      {"?от*", {"кот", "тот", "котёнок"}},
      {"*от*", {"кот", "от", "скот", "тот", "котёнок"}},
      {"*о*т*", {"кость", "неприятностью", "радость", "кот", "от", "скот", "тот", "котёнок"}},
      {"к?т", {"кот"}},
      {"с*т", {"скот"}},
      {"*", kWords},
      {"??", {"не", "от"}},
      {"не", {"неприятностью", "не", "небо", "синее"}},
      {"кота", {}},
      {"?", {}},
  };
  const ListedWords listed = Listed(kWords);
  for (const Case& c : cases) {
    std::vector<std::string> found;
    // FindWords returns positions in the list, turned back into UTF-8 words here, so each expected
    // list follows the order of kWords.
    for (std::uint32_t i : FindWords(listed, W(c.pattern))) found.push_back(cp1251::ToUtf8(listed.Word(i)));
    EXPECT_EQ(found, c.found) << c.pattern;
    for (const std::string& word : kWords) {
      const bool expected = std::find(c.found.begin(), c.found.end(), word) != c.found.end();
      // WordHolds tests one word against one pattern and must agree with FindWords on every word,
      // found or not.
      EXPECT_EQ(WordHolds(W(word), W(c.pattern)), expected) << c.pattern << " " << word;
    }
  }
}

TEST(WordFind, AStopSetBeforehandFindsNothing) {
  const std::atomic<bool> stop{true};
  EXPECT_TRUE(FindWords(Listed(kWords), W("от"), &stop).empty());
}
