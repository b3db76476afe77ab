/*
 * Checks the word-count report: how ReportLine lays out one line, the three sort orders, the
 * Repeat filter, the summary sentence and the bytes written to file. Most tests run text through
 * the local Report helper, which wraps CountText over a MemoryText. Others build a WordTally by
 * hand and pass it to MakeReport, so that counts far beyond any test text's size can be sorted.
 * Words are read back from each line as the text before its first space and turned into UTF-8 with
 * cp1251::ToUtf8 for comparison.
 */
#include "count/report.h"
#include "count/textio.h"

#include <gtest/gtest.h>

#include <vector>

#include "cp.h"

namespace {

// Reads the lines back in index order, so an expected vector checks the report's order as well as
// its content.
std::vector<std::string> LinesOf(const CountReport& report) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < report.Words.size(); ++i) lines.emplace_back(report.Words.Line(i));
  return lines;
}

// EXPECT_TRUE records the failure but lets the test go on; the empty CountReport then makes the
// later expectations fail on content instead of dereferencing an empty optional.
CountReport Report(const std::string& text, CountOptions options) {
  auto report = CountText(MemoryText(text), options);
  EXPECT_TRUE(report.has_value());
  return report ? std::move(*report) : CountReport{};
}

// Each copy is followed by a space, so Repeat("a", 3) gives "a a a " and a count of 3; the
// trailing space only separates.
std::string Repeat(const std::string& word, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += word + ' ';
  return text;
}

}  // namespace

// The word is padded with spaces to 20 characters and the count is right-aligned to 5. A count of
// 1000 gets two spaces instead of one, so a wider count pushes the line longer rather than
// touching the word. A word of 25 letters is not padded or cut. The Cyrillic word takes 16 spaces,
// the same as any 4-letter word.
TEST(ReportLine, PadsTheWordAndRightAlignsTheCount) {
  struct Case {
    std::string word;
    std::uint64_t count;
    std::string line;
  };
  const Case cases[] = {
      {W("мама"), 3, W("мама") + std::string(16, ' ') + "    3"},
      {"a", 7, "a" + std::string(19, ' ') + "    7"},
      {"a", 40, "a" + std::string(19, ' ') + "   40"},
      {"a", 105, "a" + std::string(19, ' ') + "  105"},
      {"a", 1000, "a" + std::string(19, ' ') + "  1000"},
      {std::string(20, 'x'), 1, std::string(20, 'x') + "    1"},
      {std::string(25, 'x'), 12, std::string(25, 'x') + "   12"},  // 30 characters, uncut
  };
  for (const Case& c : cases) EXPECT_EQ(ReportLine(c.word, c.count), c.line) << c.word;
}

TEST(Reports, OrdersLinesAlphabeticallyByCountOrAsFirstSeen) {
  // Яма and яма fold into one word. Counts: c 3, b 2, яма 2, and 1 each for a, ab, abc and ёж.
  const std::string text = W("b c a c ab abc Яма c b яма ёж");
  auto words = [](const CountReport& report) {
    std::vector<std::string> out;
    for (const auto& line : LinesOf(report)) out.push_back(cp1251::ToUtf8(line.substr(0, line.find(' '))));
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(words(Report(text, {.Sort = soNone})), (V{"b", "c", "a", "ab", "abc", "яма", "ёж"}));
  // A Sort value outside the named orders gives first-seen order, like soNone.
  EXPECT_EQ(words(Report(text, {.Sort = -1})), (V{"b", "c", "a", "ab", "abc", "яма", "ёж"}));
  EXPECT_EQ(words(Report(text, {.Sort = soAlphabet})), (V{"a", "ab", "abc", "b", "c", "ёж", "яма"}));
  // Count descending, then word descending.
  EXPECT_EQ(words(Report(text, {.Sort = soCount})), (V{"c", "яма", "b", "ёж", "abc", "ab", "a"}));

  // ё stands between е and ж, in both sorted orders.
  const std::string yo = W("жук ЁЖ ель еж ёлка жук ёж ель еж");
  EXPECT_EQ(words(Report(yo, {.Sort = soAlphabet})), (V{"еж", "ель", "ёж", "ёлка", "жук"}));
  EXPECT_EQ(words(Report(yo, {.Sort = soCount})), (V{"жук", "ёж", "ель", "еж", "ёлка"}));

  // Each other Cyrillic letter right after the Russian letter nearest it, in either case.
  const std::string others = W("Џ ч ћ т ў у њ н љ л ќ к ј й Ї і и ѕ з Є ё е ђ д ѓ ґ г я ЏА ча");
  EXPECT_EQ(words(Report(others, {.Sort = soAlphabet})),
            (V{"г", "ґ", "ѓ", "д", "ђ", "е", "ё", "є", "з", "ѕ", "и", "і", "ї", "й", "ј", "к", "ќ", "л", "љ", "н",
               "њ", "т", "ћ", "у", "ў", "ч", "ча", "џ", "џа", "я"}));
}

// Counts 12345, 1000, 999, 3 and 3. Compared as text, "1000" would come before "999"; here 1000
// ranks above 999. The tie at 3 puts d before a, since equal counts go in descending word order.
TEST(Reports, CountOrderIsNumericAboveNineHundredNinetyNine) {
  const std::string text = Repeat("a", 3) + Repeat("b", 1000) + Repeat("c", 999) + Repeat("d", 3) +
                           Repeat("e", 12345);
  const CountReport report = Report(text, {.Sort = soCount});
  EXPECT_EQ(LinesOf(report), (std::vector<std::string>{ReportLine("e", 12345), ReportLine("b", 1000),
                                                        ReportLine("c", 999), ReportLine("d", 3),
                                                        ReportLine("a", 3)}));
}

// Words that share their first 8 letters are told apart by the rest, in both
// sorted orders, also among equal counts.
TEST(Reports, WordsSharingTheirFirstEightLettersSortByTheRest) {
  // Every word is 8 or 9 letters, so the ninth letter alone separates them. Counts are 2 for
  // абвгдеёжз, абвгдеёж, абвгдеёжа and abcdefghb, and 1 for abcdefgha and abcdefgh. In count
  // order, a word that is a prefix of another ranks below it among equal counts.
  const std::string text = W("абвгдеёжз абвгдеёж абвгдеёжа abcdefghb abcdefgha abcdefgh abcdefghb абвгдеёжа ") +
                           W("абвгдеёжз абвгдеёж");
  auto words = [](const CountReport& report) {
    std::vector<std::string> out;
    for (const auto& line : LinesOf(report)) out.push_back(cp1251::ToUtf8(line.substr(0, line.find(' '))));
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(words(Report(text, {.Sort = soAlphabet})),
            (V{"abcdefgh", "abcdefgha", "abcdefghb", "абвгдеёж", "абвгдеёжа", "абвгдеёжз"}));
  EXPECT_EQ(words(Report(text, {.Sort = soCount})),
            (V{"абвгдеёжз", "абвгдеёжа", "абвгдеёж", "abcdefghb", "abcdefgha", "abcdefgh"}));
}

// Counts beyond what 32 bits hold come from texts of many gigabytes; a
// finished tally stands in for one.
TEST(Reports, CountOrderHoldsForCountsBeyondFourBillion) {
  // The list is filled with PushBack after DropLookup, and the counts are given straight to the
  // WordTally, so no text of that size is needed.
  WordList words(1);
  words.DropLookup();
  for (const char* word : {"a", "b", "c", "d", "e"}) words.PushBack(word);
  const std::vector<std::uint64_t> counts = {4'294'967'294, 7'000'000'000, 4'294'967'295, 5'000'000'000, 3};
  const WordTally tally({}, std::move(words), counts, 16'589'934'592, 33'179'869'184);
  const CountReport report = MakeReport(tally, {.Sort = soCount});
  // 5,000,000,000 cut to 32 bits would be 705,032,704 and fall below c's 4,294,967,295. Its place
  // second shows the full 64-bit count is compared. The same holds for a and c, which sit just
  // below 2^32.
  EXPECT_EQ(LinesOf(report), (std::vector<std::string>{ReportLine("b", 7'000'000'000), ReportLine("d", 5'000'000'000),
                                                        ReportLine("c", 4'294'967'295),
                                                        ReportLine("a", 4'294'967'294), ReportLine("e", 3)}));
}

// A tally's alphabetical order, made once, gives every later list by alphabet
// or by count just as one made afresh: on many words (a list long enough to be
// made in two parts), on words alike in their first letters and in their
// counts, and on counts beyond 32 bits.
TEST(Reports, AListFromTheKeptAlphabeticalOrderIsTheListMadeAfresh) {
  std::string many;
  // The number n in letters from `first` on: a word for each number.
  const auto spelled = [](int n, char first) {
    std::string word;
    // Base-26 digits, least significant first. n = 0 gives the empty word, so the bare prefix
    // "abcdefgh" is counted too.
    for (; n > 0; n /= 26) word += static_cast<char>(first + n % 26);
    return word;
  };
  for (int i = 0; i < 400'000; ++i) {
    // The product can reach about 2.77e9, past int's range, hence the 64-bit step. Taking i modulo
    // 350,000 makes the last 50,000 words repeat earlier ones, so counts above 1 occur.
    const int n = static_cast<int>(std::int64_t{i} % 350'000 * 7919 % 400'009);
    // Two thirds of the words take the Latin prefix and one third the Cyrillic one. This gives
    // many words that agree in their first eight letters.
    many += (i % 3 ? "abcdefgh" + spelled(n, 'a') : W("абвгдеёж") + spelled(n, '\xE0')) + ' ';
    if (i % 5 == 0) many += W("Ёлка ёлки ель ") + "word" + std::to_string(i % 97) + ' ';
  }
  WordList huge(1);
  huge.DropLookup();
  for (const char* word : {"a", "b", "c", "d", "e"}) huge.PushBack(word);
  // b and d share a count of 7,000,000,000, so ties above 32 bits must break by word the same way
  // in both paths.
  const WordTally beyond({}, std::move(huge), {4'294'967'294, 7'000'000'000, 4'294'967'295, 7'000'000'000, 3},
                         23'589'934'592, 47'179'869'184);
  const auto counted = TallyText(MemoryText(many), {.Lang = lnBoth});
  ASSERT_TRUE(counted.has_value());
  for (const WordTally* tally : {&counted->tally, &beyond}) {
    // More than 262,144 words is the size at which the list is long enough to be made in two
    // parts.
    ASSERT_TRUE(tally == &beyond || tally->Words().size() > (1u << 18));
    // Made once per tally and reused for all nine combinations of sort and repeat below.
    const std::vector<std::uint32_t> alphabetical = AlphabeticalEntries(*tally);
    for (const int sort : {soAlphabet, soCount, soNone}) {
      for (const int repeat : {0, 1, 3}) {
        const CountOptions options{.Lang = lnBoth, .Repeat = repeat, .Sort = sort};
        const CountReport fresh = MakeReport(*tally, options), fromKept = MakeReport(*tally, options, alphabetical);
        // EXPECT_TRUE on == keeps a failure from printing both multi-megabyte strings.
        EXPECT_TRUE(fromKept.Words.FileBytes() == fresh.Words.FileBytes()) << sort << ' ' << repeat;
        EXPECT_EQ(fromKept.Summary, fresh.Summary);
      }
    }
  }
}

// Counts are one 1, two 2 and three 3. Repeat r shows words seen more than r times: 1 shows two
// and three, 3 shows none. A negative value acts like 0. The total stays 6.
TEST(Reports, RepeatSelectsWordsOccurringMoreOften) {
  const std::string text = "one two two three three three";
  struct Case {
    int repeat;
    std::uint64_t shown;
  };
  for (const Case& c : {Case{0, 3}, Case{-1, 3}, Case{1, 2}, Case{2, 1}, Case{3, 0}, Case{99, 0}}) {
    const CountReport report = Report(text, {.Repeat = c.repeat});
    EXPECT_EQ(report.ShownCount, c.shown) << c.repeat;
    EXPECT_EQ(report.Words.size(), c.shown);
    EXPECT_EQ(report.TotalWords, 6u);
  }
  EXPECT_EQ(LinesOf(Report(text, {.Repeat = 2})), std::vector<std::string>{ReportLine("three", 3)});
}

TEST(Reports, SummaryCountsEveryWordAndTheShownLines) {
  // Min and Max exclude their own values: only lengths 3 and 4 pass (ccc, dddd, iii, jjjj), yet
  // all 10 words are counted.
  const CountReport report = Report("a bb ccc dddd eeeee ffffff ggggggg hh iii jjjj", {.Min = 2, .Max = 5});
  EXPECT_EQ(report.Summary, "Всего слов - 10, из них показано - 4");
  EXPECT_EQ(Report("Мама мыла раму.", {.Lang = lnEnglish}).Summary, "Всего слов - 0, из них показано - 0");
}

TEST(Reports, EmptyTextHasNoReportButSeparatorsDo) {
  // Empty input yields no report at all, while "\r\n" has content but no words and yields a report
  // with zero words.
  EXPECT_FALSE(CountText(MemoryText(""), {}).has_value());
  const auto separators = CountText(MemoryText("\r\n"), {});
  ASSERT_TRUE(separators.has_value());
  EXPECT_EQ(separators->TotalWords, 0u);
  EXPECT_TRUE(separators->Words.empty());
}

TEST(Reports, FileBytesAreTheLinesEachEndedByCrLf) {
  // The last line also ends with CR LF.
  const CountReport report = Report("b a b", {.Sort = soAlphabet});
  EXPECT_EQ(report.Words.FileBytes(), ReportLine("a", 1) + "\r\n" + ReportLine("b", 2) + "\r\n");
}
