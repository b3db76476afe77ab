// The word scan's header is complete on its own: this file includes it
// before anything else, and its inline kernel is compiled here.
#include "count/wordscan.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

TEST(WordScanAlone, FindsWordsAcrossBlocksWithOnlyItsOwnHeader) {
  const WordScanner scanner(lnBoth);
  // Past one block of 64 bytes, ending inside a word.
  const std::string text = "Two words, " + std::string(60, ' ') + "then THREE more";
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  std::vector<std::string> words;
  const WordScanner::OpenWord open =
      scanner.Scan(begin, end, {}, [&](const unsigned char* start, const unsigned char* stop, bool) {
        words.emplace_back(start, stop);
      });
  EXPECT_EQ(words, (std::vector<std::string>{"Two", "words", "then", "THREE"}));
  ASSERT_NE(open.start, nullptr);
  EXPECT_EQ(std::string(open.start, end), "more");
}
