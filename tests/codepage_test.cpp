/*
 * Tests the cp1251 helpers directly: ToLower's mapping of capitals, CompareLines' ordering of
 * blanks, digits, Latin, then Cyrillic without regard to case, LinePrefix as a 64-bit key that
 * agrees with that ordering, and conversion to and from UTF-8. Characters the code page cannot
 * hold are expected to become question marks.
 */
#include "encoding/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp.h"

TEST(CodePage, LowerCasesTheCodePagesCapitals) {
  struct Case { unsigned char upper, lower; };
  const Case cases[] = {
      {'A', 'a'}, {'Z', 'z'}, {0xC0, 0xE0}, {0xDF, 0xFF},  // А, Я
      {0xA8, 0xB8}, {0x80, 0x90}, {0x81, 0x83}, {0xA5, 0xB4}, {0xB2, 0xB3}, {0xBD, 0xBE},
  };
  // Each pair maps a capital byte to its small letter. Pairs outside the Latin range and the А–Я
  // block are checked one by one.
  for (const Case& c : cases) EXPECT_EQ(cp1251::ToLower(c.upper), c.lower) << int(c.upper);
  // Everything else keeps its byte.
  for (unsigned char b : {'a', '1', '-', '\0', char(0xE0), char(0xB8), char(0x98), char(0xFF)}) {
    EXPECT_EQ(cp1251::ToLower(b), b);
  }
}

TEST(CodePage, OrdersBlankDigitsLatinCyrillicIgnoringCase) {
  // Each entry must compare below the next: blank, then digits, then Latin, then Cyrillic, with ё
  // between е and ж.
  const std::string chain[] = {" ", "0", "9", "a", "Z", W("а"), W("Е"), W("ё"), W("Ё") + "a", W("ж"), W("Я")};
  for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
    EXPECT_LT(cp1251::CompareLines(chain[i], chain[i + 1]), 0) << i;
  }
  EXPECT_EQ(cp1251::CompareLines("ABC", "abc"), 0);
  EXPECT_EQ(cp1251::CompareLines(W("МАМА"), W("мама")), 0);
  // A trailing space sorts below a letter, and a shorter line sorts below one it begins.
  EXPECT_LT(cp1251::CompareLines("ab  ", "abc"), 0);
  EXPECT_LT(cp1251::CompareLines("ab", "abc"), 0);
}

// Line prefixes order texts as CompareLines does whenever they differ, and
// differ whenever the first eight characters do.
TEST(CodePage, LinePrefixesOrderAsTheLinesDo) {
  const std::vector<std::string> texts = {
      "", "a", "ab", "abcdefg", "abcdefgh", "abcdefghi", "abcdefgz", "ABCDEFGH", "b", "z", "1", " ",
      W("е"), W("ё"), W("Ё"), W("ж"), W("ея"), W("ёа"), W("жжжжжжжжж"), W("жжжжжжжжя"), W("яяяяяяяя"), W("Я"),
      W("ёжикёжик"), W("ёжикёжикё"), W("ЁЖИКЁЖИК"), std::string(1, char(0x98)), std::string(1, char(0xFF)),
  };
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      // LinePrefix keys must order lines as CompareLines does whenever the keys differ. Keys must
      // be equal exactly when the first 8 characters compare equal.
      const std::uint64_t x = cp1251::LinePrefix(a), y = cp1251::LinePrefix(b);
      const int lines = cp1251::CompareLines(a, b);
      if (x != y) {
        EXPECT_EQ(x < y, lines < 0) << cp1251::ToUtf8(a) << " " << cp1251::ToUtf8(b);
      }
      EXPECT_EQ(x == y, cp1251::CompareLines(a.substr(0, 8), b.substr(0, 8)) == 0)
          << cp1251::ToUtf8(a) << " " << cp1251::ToUtf8(b);
    }
  }
}

TEST(CodePage, ConvertsToAndFromUtf8) {
  EXPECT_EQ(cp1251::ToUtf8("\xCC\xE0\xEC\xE0 \xA8\xB9"), "Мама Ё№");
  EXPECT_EQ(cp1251::FromUtf8("Мама Ё№ €"), "\xCC\xE0\xEC\xE0 \xA8\xB9 \x88");
  // Every byte survives the round trip, in a text long enough to be
  // converted in several stretches.
  std::string all;
  // 40 copies of all 256 bytes make 10240 bytes, long enough to be converted in several stretches.
  for (int times = 0; times < 40; ++times) {
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  }
  EXPECT_EQ(cp1251::FromUtf8(cp1251::ToUtf8(all)), all);
}

TEST(CodePage, CharactersTheCodePageLacksBecomeQuestionMarks) {
  // Each missing character becomes one '?', whatever its length in UTF-8.
  EXPECT_EQ(cp1251::FromUtf8("α中😀x"), "???x");
  EXPECT_EQ(cp1251::FromUtf8("a\xFF" "b\xC3"), "a?b?");  // malformed UTF-8
  EXPECT_EQ(cp1251::FromUtf8("\xED\xA0\x80"), "???");    // a lone surrogate
}
