// N-grams and collocates: runs of words inside a sentence, and the words
// near a word, checked against texts worked by hand and a model of their own.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cli_run.h"
#include "count/collocates.h"
#include "count/ngrams.h"
#include "count/partnumbering.h"
#include "count/phraselemmas.h"
#include "count/wordforms.h"
#include "cp.h"
#include "failing_calls.h"

namespace {

using Listed = std::vector<std::pair<std::string, std::uint64_t>>;

Listed ListOf(const CountReport& report) {
  Listed listed;
  for (std::size_t i = 0; i < report.Words.size(); ++i) {
    listed.emplace_back(cp1251::ToUtf8(report.Words.Word(i)), report.Words.Count(i));
  }
  return listed;
}

// A text of `count` words picked at random, a sentence ending after about one in `sentence`.
template <std::size_t kWords>
std::string RandomWords(std::mt19937& random, const char* const (&words)[kWords], int count, unsigned sentence) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += words[random() % kWords];
    text += random() % sentence == 0 ? ". " : " ";
  }
  return text;
}

// A text read in pieces of `size` bytes.
Text InPiecesOf(const std::string& bytes, std::size_t size) {
  return [&bytes, size](const PieceSink& sink) {
    for (std::size_t at = 0; at < bytes.size(); at += size) sink(std::string_view(bytes).substr(at, size));
    return TextRead{};
  };
}

// The n-grams of UTF-8 texts, each a file of its own, fed in pieces of `piece` bytes.
Listed Ngrams(const std::vector<std::string>& texts, int n, const CountOptions& options = {},
              const StopWords& stopWords = {}, std::size_t piece = 1 << 20) {
  NgramTally tally(options, n);
  for (const std::string& text : texts) {
    const std::string bytes = W(text);
    for (std::size_t at = 0; at < bytes.size(); at += piece) tally.Feed(std::string_view(bytes).substr(at, piece));
    tally.EndText();
  }
  return ListOf(NgramReport(tally, options, stopWords));
}

}  // namespace

TEST(Ngrams, EndAtSentencesBlankLinesAndFilesButNotAtALineBreak) {
  struct Case {
    std::vector<std::string> texts;
    int n;
    Listed expected;
  };
  const Case cases[] = {
      {{"Старый кот спал. Старый кот ел"}, 2, {{"старый кот", 2}, {"кот спал", 1}, {"кот ел", 1}}},
      {{"один два!три четыре?пять шесть…семь восемь"}, 2,
       {{"один два", 1}, {"три четыре", 1}, {"пять шесть", 1}, {"семь восемь", 1}}},
      // A line break inside a sentence joins; a blank line, of blanks too, ends it.
      {{"один\nдва\n\nтри\r\nчетыре\r\n \t\r\nпять\rшесть\r\rсемь"}, 2,
       {{"один два", 1}, {"три четыре", 1}, {"пять шесть", 1}}},
      {{"кот спал", "кот спал"}, 2, {{"кот спал", 2}}},  // never from one file into the next
      {{"a b c d. e f g"}, 3, {{"a b c", 1}, {"b c d", 1}, {"e f g", 1}}},
      {{"a b c d e f"}, 5, {{"a b c d e", 1}, {"b c d e f", 1}}},
      {{"a b c d. e f g h"}, 5, {}},
      // Commas, dashes, digits and quotes are no sentence end.
      {{"«Мама, — 12 мыла» раму"}, 2, {{"мама мыла", 1}, {"мыла раму", 1}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ngrams(c.texts, c.n), c.expected) << c.texts.front();
    EXPECT_EQ(Ngrams(c.texts, c.n, {}, {}, 1), c.expected) << c.texts.front() << ", a byte at a time";
  }
}

TEST(Ngrams, TakeTheWordsAsTheCountMakesThemAndFilterEachWord) {
  struct Case {
    std::string text;
    CountOptions options;
    StopWords stopWords;
    Listed expected;
  };
  const Case cases[] = {
      {"Ещё раз. Еще РАЗ", {.YoAsE = true}, {}, {{"еще раз", 2}}},
      {"Ещё раз. Еще раз", {}, {}, {{"ещё раз", 1}, {"еще раз", 1}}},
      {"ко\xC2\xAD" "шка спит", {}, {}, {{"кошка спит", 1}}},
      // Each word must pass the length limits.
      {"a big cat sat", {.Min = 1}, {}, {{"big cat", 1}, {"cat sat", 1}}},
      {"a big cat sat", {.Max = 4}, {}, {{"a big", 1}, {"big cat", 1}, {"cat sat", 1}}},
      // Only n-grams made of stop words alone are left out.
      {"the cat and the dog", {}, {"the", "and"}, {{"the cat", 1}, {"cat and", 1}, {"the dog", 1}}},
      // The repetition limit is the n-gram's count.
      {"a b a b a b", {.Repeat = 2}, {}, {{"a b", 3}}},
      // Letters of the other language are no words of this one.
      {"кот cat спит", {.Lang = lnRussian}, {}, {{"кот спит", 1}}},
  };
  for (const Case& c : cases) {
    StopWords stop;
    for (const std::string& word : c.stopWords) stop.insert(W(word));
    EXPECT_EQ(Ngrams({c.text}, 2, c.options, stop), c.expected) << c.text;
  }
}

TEST(Ngrams, AreOrderedAsWordsAre) {
  const std::string text = "b a. b a. a b. кот а. кота б. b c. b c";
  EXPECT_EQ(Ngrams({text}, 2, {.Sort = soAlphabet}),
            (Listed{{"a b", 1}, {"b a", 2}, {"b c", 2}, {"кот а", 1}, {"кота б", 1}}));
  // Most frequent first, ties in reverse alphabetical order.
  EXPECT_EQ(Ngrams({text}, 2, {.Sort = soCount}),
            (Listed{{"b c", 2}, {"b a", 2}, {"кота б", 1}, {"кот а", 1}, {"a b", 1}}));
  EXPECT_EQ(Ngrams({text}, 2, {.Sort = soNone}),
            (Listed{{"b a", 2}, {"a b", 1}, {"кот а", 1}, {"кота б", 1}, {"b c", 2}}));
}

namespace {

// A model of n-grams of texts of a, b, c, blanks and punctuation, written
// apart from the count: the text cut into sentences first, then into words.
std::map<std::string, std::uint64_t> ModelNgrams(const std::vector<std::string>& texts, int n) {
  std::map<std::string, std::uint64_t> ngrams;
  for (const std::string& text : texts) {
    std::vector<std::vector<std::string>> sentences(1);
    std::string word;
    std::string line;  // the current line, to tell a blank one
    bool lineSeen = false;
    const auto endWord = [&] {
      if (!word.empty()) sentences.back().push_back(word);
      word.clear();
    };
    const auto endLine = [&] {
      const bool blank = line.find_first_not_of(" \t") == std::string::npos;
      if (blank && lineSeen) sentences.emplace_back();
      lineSeen = true;
      line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c >= 'a' && c <= 'c') {
        word += c;
        line += c;
        continue;
      }
      endWord();
      if (c == '.' || c == '!' || c == '?') sentences.emplace_back();
      if (c == '\r' || c == '\n') {
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        endLine();
      } else {
        line += c;
      }
    }
    endWord();
    for (const auto& sentence : sentences) {
      for (std::size_t i = 0; i + n <= sentence.size(); ++i) {
        std::string phrase = sentence[i];
        for (int k = 1; k < n; ++k) phrase += " " + sentence[i + k];
        ++ngrams[phrase];
      }
    }
  }
  return ngrams;
}

}  // namespace

TEST(Ngrams, AgreeWithAModelOnRandomTextsInRandomPieces) {
  std::mt19937 random(43);
  const std::string pieces[] = {"a", "b", "c", "ab", "ca", " ", " ", "  ", "\t", ".", "!", "?", "\n", "\r\n", "\r", ",", "-"};
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> texts(1 + random() % 3);
    for (std::string& text : texts) {
      for (int k = random() % 40; k > 0; --k) text += pieces[random() % std::size(pieces)];
    }
    const int n = 2 + static_cast<int>(random() % 4);
    const std::map<std::string, std::uint64_t> expected = ModelNgrams(texts, n);
    NgramTally tally({}, n);
    for (const std::string& text : texts) {
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t size = 1 + random() % 9;
        tally.Feed(std::string_view(text).substr(at, size));
        at += size;
      }
      tally.EndText();
    }
    const Listed listed = ListOf(NgramReport(tally, {}, {}));
    const std::map<std::string, std::uint64_t> counted(listed.begin(), listed.end());
    ASSERT_EQ(counted, expected) << "n = " << n << ", texts: " << ::testing::PrintToString(texts);
    // On two threads, each text cut into parts of its pieces.
    std::vector<Text> inPieces;
    for (const std::string& text : texts) {
      inPieces.push_back([&text, seed = random()](const PieceSink& sink) {
        std::mt19937 sizes(seed);
        for (std::size_t at = 0, size = 0; at < text.size(); at += size) {
          size = 1 + sizes() % 9;
          sink(std::string_view(text).substr(at, size));
        }
        return TextRead{};
      });
    }
    const auto two = CountNgrams(inPieces, {}, n, 2);
    const Listed listedByTwo = two ? ListOf(NgramReport(two->tally, {}, {})) : Listed{};
    const std::map<std::string, std::uint64_t> countedByTwo(listedByTwo.begin(), listedByTwo.end());
    ASSERT_EQ(countedByTwo, expected)
        << "two threads, n = " << n << ", texts: " << ::testing::PrintToString(texts);
  }
}

// Enough distinct words that their table outgrows the cache, where words
// are numbered in batches, each word's slot asked for ahead; words longer
// than a slot's 16 letters among them.
TEST(Ngrams, AgreeWithAModelOnALargeVocabulary) {
  std::mt19937 random(7);
  std::string text;
  for (int i = 0; i < 200000; ++i) {
    std::string word;
    for (int k = 0, v = i; k < 12 || v > 0; ++k, v /= 3) word += static_cast<char>('a' + v % 3);
    if (i % 5 == 0) word += std::string(random() % 8, 'c');  // up to 19 letters
    text += word;
    text += random() % 9 == 0 ? ". " : random() % 17 == 0 ? "\n\n" : " ";
    if (i % 3 == 0) text += "ab ";  // a word seen again and again
  }
  for (const int n : {2, 5}) {
    NgramTally tally({}, n);
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t size = 1 + random() % 70000;
      tally.Feed(std::string_view(text).substr(at, size));
      at += size;
    }
    tally.EndText();
    const Listed listed = ListOf(NgramReport(tally, {}, {}));
    const std::map<std::string, std::uint64_t> counted(listed.begin(), listed.end());
    EXPECT_TRUE(counted == ModelNgrams({text}, n)) << "n = " << n << ": " << counted.size() << " n-grams listed";
  }
}

// Past a few distinct n-grams the table is written to a temporary file in
// runs, merged back when the list is made: the same list in every order and
// under every filter, the same totals, with word forms too.
TEST(Ngrams, AreTheSameWhenWrittenInRuns) {
  std::mt19937 random(5);
  const char* const words[] = {"кот", "коты", "пёс", "спал", "ел", "и", "не", "стол", "столы", "a", "b"};
  const CountOptions options[] = {{.Sort = soNone}, {.Sort = soCount}, {.Sort = soAlphabet},
                                  {.Min = 2, .Sort = soCount}, {.Repeat = 1, .Sort = soNone}};
  const StopWords stopWords{W("и"), W("не")};
  for (int round = 0; round < 40; ++round) {
    const std::string bytes = W(RandomWords(random, words, 1 + static_cast<int>(random() % 3000), 7));
    const Text pieces = InPiecesOf(bytes, 101);
    const int n = 2 + round % 4;
    const auto all = CountNgrams({pieces, pieces}, {}, n, 1 + round % 2);
    const auto inRuns = CountNgrams({pieces, pieces}, {}, n, 1 + round % 2, 1 + random() % 40);
    ASSERT_TRUE(all && inRuns);
    ASSERT_NE(inRuns->tally.Runs(), nullptr);
    EXPECT_EQ(inRuns->tally.TotalNgrams(), all->tally.TotalNgrams());
    for (const CountOptions& chosen : options) {
      const CountReport expected = ReportOfNgrams(ListNgrams(all->tally, chosen, stopWords), chosen);
      const CountReport listed = ReportOfNgrams(ListNgrams(inRuns->tally, chosen, stopWords), chosen);
      ASSERT_EQ(ListOf(listed), ListOf(expected)) << "round " << round << ", n = " << n;
      EXPECT_EQ(listed.Summary, expected.Summary);
    }
  }
}

namespace {

ssize_t DiskFull(int, const void*, std::size_t, off_t) {
  errno = ENOSPC;
  return -1;
}

}  // namespace

TEST(Ngrams, WrittenInRunsNameTheTemporaryFolderThatFails) {
  const std::string bytes = W("старый кот спал, старый пёс ел, кот и пёс");
  const char* const before = std::getenv("TMPDIR");
  const std::string kept = before ? before : "";
  ::setenv("TMPDIR", "/no/such/folder", 1);
  try {
    CountNgrams({MemoryText(bytes)}, {}, 2, 1, 2);
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.Path(), "/no/such/folder");
    EXPECT_EQ(error.Reason(), std::error_code(ENOENT, std::generic_category()).message());
  }
  before ? ::setenv("TMPDIR", kept.c_str(), 1) : ::unsetenv("TMPDIR");
  SimulatedCalls disk;
  Calls().pwrite = DiskFull;
  try {
    CountNgrams({MemoryText(bytes)}, {}, 2, 1, 2);
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.Reason(), std::error_code(ENOSPC, std::generic_category()).message());
  }
}

TEST(NgramTable, CountsPastWhatThirtyTwoBitsHold) {
  NgramTable table(3);
  const std::uint32_t run[] = {1, 2, 3}, other[] = {3, 2, 1};
  table.Add(run, UINT32_MAX - 1);
  table.Add(other);
  table.Add(run, 3);
  table.Add(run);
  EXPECT_EQ(table.Counts(), (std::vector<std::uint64_t>{std::uint64_t{UINT32_MAX} + 3, 1}));
  EXPECT_EQ(table.Total(), std::uint64_t{UINT32_MAX} + 4);
}

namespace {

// Each collocate's times together, in the order listed.
Listed Together(const std::string& text, const std::string& node, CollocateSpan span, CollocateOrder order = CollocateOrder::Together,
                std::uint64_t fewest = 1) {
  CollocateTally tally({}, W(node), span);
  const std::string bytes = W(text);
  for (std::size_t at = 0; at < bytes.size(); at += 3) tally.Feed(std::string_view(bytes).substr(at, 3));
  tally.EndText();
  Listed listed;
  for (const Collocate& c : ListCollocates(tally, {}, {}, fewest, order).collocates) {
    listed.emplace_back(cp1251::ToUtf8(c.word), c.together);
  }
  return listed;
}

}  // namespace

TEST(Collocates, AreTheWordsWithinTheSpanInsideTheSentence) {
  struct Case {
    std::string text;
    CollocateSpan span;
    Listed expected;
  };
  const Case cases[] = {
      {"b a c d. a b", {2, 1}, {{"b", 2}, {"c", 1}}},
      {"b a c d. a b", {1, 2}, {{"b", 2}, {"c", 1}, {"d", 1}}},
      {"b a c d\n\na b", {0, 3}, {{"b", 1}, {"c", 1}, {"d", 1}}},
      {"b a c d\na b", {0, 3}, {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}}},  // a line break is no sentence end
      // The word near itself: each of its places counts the others within its span.
      {"a a a", {1, 1}, {{"a", 4}}},
      {"x y z", {5, 5}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Together(c.text, "a", c.span), c.expected) << c.text << " " << c.span.left << "," << c.span.right;
  }
  // Pairs seen fewer times than asked are left out.
  EXPECT_EQ(Together("b a c d. a b", "a", {2, 1}, CollocateOrder::Together, 2), (Listed{{"b", 2}}));
}

TEST(Collocates, MeasuresAreThoseWorkedByHand) {
  // O = 10 together; f(node) = 50, f(word) = 40 in N = 10000 words; span 2 + 2.
  // E = 50·40·4 / 10000 = 0.8; MI = log2(10 / 0.8) = log2 12.5; T = (10 − 0.8) / √10.
  // G2's table: inside the 200 places of the spans 10 and 190, outside 30
  // and 9770; expected 0.8, 199.2, 39.2 and 9760.8:
  // 2 (10 ln 12.5 + 190 ln(190/199.2) + 30 ln(30/39.2) + 9770 ln(9770/9760.8)).
  const CollocateMeasures m = MeasuresOf(10, 50, 40, 10000, 4);
  EXPECT_NEAR(m.mi, 3.6439, 1e-4);
  EXPECT_NEAR(m.t, 2.9093, 1e-4);
  EXPECT_NEAR(m.g2, 34.9061, 1e-4);
  // As often together as chance has it: no information, no strength.
  const CollocateMeasures chance = MeasuresOf(8, 100, 100, 5000, 4);
  EXPECT_NEAR(chance.mi, 0, 1e-12);
  EXPECT_NEAR(chance.t, 0, 1e-12);
  EXPECT_NEAR(chance.g2, 0, 1e-9);
}

TEST(Collocates, AreOrderedByTheMeasureAsked) {
  // «b» is rare and always beside «a»; «c» common and often beside it.
  std::string text;
  for (int i = 0; i < 40; ++i) text += "a b. c c c c c c a c. x y z w. ";
  for (int i = 0; i < 10; ++i) text += "c a c. ";
  const auto words = [](const Listed& listed) {
    std::vector<std::string> out;
    for (const auto& entry : listed) out.push_back(entry.first);
    return out;
  };
  EXPECT_EQ(words(Together(text, "a", {1, 1})), (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(words(Together(text, "a", {1, 1}, CollocateOrder::Mi)), (std::vector<std::string>{"b", "c"}));
}

TEST_F(Cli, ListsNgramsAndCollocates) {
  WriteBytes(dir_ / "one.txt", "Старый кот спал. Старый кот ел!\nстарый\nкот спал\n");
  WriteBytes(dir_ / "two.txt", W("кот спал"));
  const std::string files = (dir_ / "one.txt") + " " + (dir_ / "two.txt");
  Outcome run = Run("--ngrams=2 -s count -f tsv " + files);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "старый кот\t3\nкот спал\t3\nкот ел\t1\n");
  EXPECT_EQ(run.err, "Всего слов - 11, словосочетаний из 2 слов - 7, из них показано - 3\n");
  EXPECT_EQ(Run("--ngrams=2 -s count -f tsv -j 1 " + files).out, run.out);
  run = Run("--ngrams 2 --top=1 -s count " + files);
  EXPECT_EQ(run.out, "старый кот" + std::string(10 + 2 + 2, ' ') + "3\n");  // padded like a word
  EXPECT_EQ(run.err, "Всего слов - 11, словосочетаний из 2 слов - 7, из них показано - 1\n");

  // N = 11 words, f(кот) = 4, f(старый) = 3, together 3, span 1: MI = log2(3·11 / (4·3·1)) = log2 2.75,
  // E = 12/11, T = (3 − 12/11) / √3.
  run = Run("--collocates=КОТ --span=1,0 --collocates-min=2 -f json " + files);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "{\"word\": \"кот\", \"count\": 4, \"total\": 11, \"span\": {\"left\": 1, \"right\": 0}, \"collocates\": "
            "[{\"word\": \"старый\", \"together\": 3, \"count\": 3, \"mi\": 1.46, \"t_score\": 1.10, \"g2\": 8.39}]}\n");
  run = Run("--collocates=кот --span=1,0 --collocates-min=2 -f csv " + files);
  EXPECT_EQ(run.out, "word,together,count,mi,t_score,g2\r\nстарый,3,3,1.46,1.10,8.39\r\n");
  // As text, in columns under their names.
  run = Run("--collocates=кот --span=1,0 --collocates-min=2 " + files);
  EXPECT_EQ(run.out, "word                  together     count        mi   t_score        g2\n"
                     "старый                       3         3      1.46      1.10      8.39\n");
}

TEST_F(Cli, RefusesPhraseOptionsThatMakeNoSense) {
  WriteBytes(dir_ / "text.txt", "a b");
  const std::string cases[] = {"--ngrams=1",        "--ngrams=6",           "--ngrams=two",
                               "--span=3",          "--sort=mi",            "--collocates=a --span=0",
                               "--collocates=a --span=1,x", "--collocates='a b'", "--collocates=a --ngrams=2",
                               "--ngrams=2 --context=a", "--collocates=a --collocates-min=-1"};
  for (const std::string& arguments : cases) {
    const Outcome run = Run(arguments + " " + (dir_ / "text.txt"));
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
    EXPECT_NE(run.err, "") << arguments;
  }
}

TEST(Ngrams, AreTheSameWhenTheWordsAreFoundOnAThreadOfTheirOwn) {
  // Many small pieces, so that the thread that counts lags and catches up.
  std::mt19937 random(7);
  const char* const words[] = {"кот", "пёс", "спал", "ел", "и", "не"};
  const std::string bytes = W(RandomWords(random, words, 20000, 9));
  const Text pieces = InPiecesOf(bytes, 97);
  for (const int n : {2, 4}) {
    const auto one = CountNgrams({pieces, pieces}, {}, n, 1);
    const auto two = CountNgrams({pieces, pieces}, {}, n, 2);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(ListOf(NgramReport(two->tally, {}, {})), ListOf(NgramReport(one->tally, {}, {})));
    EXPECT_EQ(two->tally.Ngrams().Total(), one->tally.Ngrams().Total());
  }
  const auto one = CountCollocates({pieces}, {}, W("не"), {}, 1);
  const auto two = CountCollocates({pieces}, {}, W("не"), {}, 2);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(two->tally.Together(), one->tally.Together());
}

namespace {

// What NumberInTurn makes of texts: the numbers of their words, and the list of words with counts.
struct Numbered {
  std::vector<std::uint32_t> numbers;
  Listed words;
  std::uint64_t totalWords = 0;
  std::uint64_t textLength = 0;

  bool operator==(const Numbered&) const = default;
};

Numbered NumberedOn(const std::vector<Text>& texts, const CountOptions& options, unsigned jobs) {
  SentenceWords words(options);
  Numbered numbered;
  NumberInTurn(texts, words, jobs, [&](std::vector<std::uint32_t>& piece) {
    numbered.numbers.insert(numbered.numbers.end(), piece.begin(), piece.end());
    piece.clear();
  });
  const std::vector<std::uint64_t> counts = words.Counts();
  for (std::size_t i = 0; i < words.Words().size(); ++i) numbered.words.emplace_back(words.Words()[i], counts[i]);
  numbered.totalWords = words.TotalWords();
  numbered.textLength = words.TextLength();
  return numbered;
}

}  // namespace

// On two threads a text is cut into parts where a word ends, each numbered
// in a list of its thread's own, and the numbers made the text's: any byte
// that bears on a word or a sentence's end may fall at a cut, and a long run
// of no letters is held only as what it leaves.
TEST(SentenceWords, AreNumberedAlikeOnOneThreadOrTwo) {
  std::mt19937 random(11);
  const std::string digits(70000, '7');
  const std::string bits[] = {W("кот"), W("Пёс"), W("ЁЖ"), "Dog", "cat", W("сло") + "\xAD" + W("во"), "\xAD", "\xB3", " ", " ", "  ",
                              ".", "!", "\x85", "\n", "\r\n", "\r", "\n \n", "\xA0", "\t", ",", "12",
                              std::string(300, 'z'), digits, digits + ". " + digits, digits + "\n\n" + digits};
  const CountOptions options[] = {{}, {.YoAsE = true}, {.Lang = lnRussian}};
  for (int round = 0; round < 60; ++round) {
    std::vector<std::string> texts(1 + random() % 3);
    for (std::string& text : texts) {
      for (int k = random() % 300; k > 0; --k) {
        const std::size_t bit = random() % std::size(bits);
        if (bits[bit].size() < 1000 || random() % 20 == 0) text += bits[bit];
      }
    }
    std::vector<Text> inPieces;
    for (const std::string& text : texts) {
      inPieces.push_back([&text, seed = random()](const PieceSink& sink) {
        std::mt19937 sizes(seed);
        for (std::size_t at = 0, size = 0; at < text.size(); at += size) {
          size = sizes() % 10 == 0 ? 1 + sizes() % 100000 : 1 + sizes() % 40;
          sink(std::string_view(text).substr(at, size));
        }
        return TextRead{};
      });
    }
    const CountOptions& chosen = options[round % std::size(options)];
    const Numbered one = NumberedOn(inPieces, chosen, 1);
    ASSERT_TRUE(NumberedOn(inPieces, chosen, 2) == one) << "round " << round;
  }
}

namespace {

// Debian's dictionaries, as installed; what they say is not kept in a cache
// file, so that no test writes into the home folder.
WordForms& Dictionaries() {
  static WordForms dictionaries(std::vector<std::string>{"/usr/share/hunspell"}, "/usr/share/wordnet");
  return dictionaries;
}

bool HaveDictionaries() { return !Dictionaries().Missing(lnBoth); }

// The n-grams of lemmas of a UTF-8 text, read in pieces on `jobs` threads.
Listed LemmaNgramsOf(const std::string& text, int n, const CountOptions& options = {}, const StopWords& stopWords = {},
                     unsigned jobs = 1) {
  const std::string bytes = W(text);
  const Text pieces = [&](const PieceSink& sink) {
    for (std::size_t at = 0; at < bytes.size(); at += 61) sink(std::string_view(bytes).substr(at, 61));
    return TextRead{};
  };
  const std::optional<CountedNgrams> counted = CountNgrams({pieces}, options, n, jobs);
  if (!counted) return {};
  return ListOf(LemmaNgramReport(counted->tally, options, stopWords, Dictionaries(), nullptr, jobs));
}

// The lemma the word list's --lemmas puts each form of a UTF-8 text under, both in Windows-1251.
std::map<std::string, std::string> WordListLemmas(const std::string& text, const CountOptions& options) {
  CountOptions unlimited = options;
  unlimited.Min = unlimited.Max = 0;
  const std::optional<CountedText> counted = TallyText(MemoryText(W(text)), unlimited);
  const CountReport report = LemmaReport(counted->tally, options, Dictionaries(), nullptr, 1);
  std::map<std::string, std::string> lemmaOf;
  if (!report.Forms) return lemmaOf;
  for (const auto& [lemma, forms] : *report.Forms) {
    for (const auto& form : forms) lemmaOf[form.first] = lemma;
  }
  return lemmaOf;
}

}  // namespace

TEST(LemmaNgrams, AreTheRunsOfTheirWordsLemmas) {
  if (!HaveDictionaries()) GTEST_SKIP() << "hunspell-ru and wordnet-base are not installed";
  struct Case {
    std::string text;
    int n;
    Listed expected;
  };
  const Case cases[] = {
      {"Большой стол. Большого стола нет. Большому столу", 2,
       {{"большой стол", 3}, {"стол нет", 1}}},
      {"Книги и книга. Книгу и книги", 2, {{"книга и", 2}, {"и книга", 2}}},
      {"Big cities. A big city; the books", 2, {{"big city", 2}, {"a big", 1}, {"city the", 1}, {"the book", 1}}},
      {"He went home. They go home", 2, {{"he go", 1}, {"go home", 2}, {"they go", 1}}},
      {"Стола, столу\nстолом. Book books book", 3, {{"стол стол стол", 1}, {"book book book", 1}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LemmaNgramsOf(c.text, c.n), c.expected) << c.text;
  }
}

TEST(LemmaNgrams, TakeLimitsAndStopWordsToTheLemmas) {
  if (!HaveDictionaries()) GTEST_SKIP() << "hunspell-ru and wordnet-base are not installed";
  // «столом» has six letters, «стол» four: the lemma passes --max=5.
  EXPECT_EQ(LemmaNgramsOf("Столом стола", 2, {.Max = 5}), (Listed{{"стол стол", 1}}));
  EXPECT_EQ(LemmaNgramsOf("Столом стола", 2, {.Min = 4}), Listed{});
  // A stop word is a lemma: «is» is left out as «be» is.
  StopWords stop{"be", "a"};
  EXPECT_EQ(LemmaNgramsOf("It is a city. Is a", 2, {}, stop), (Listed{{"it be", 1}, {"a city", 1}}));
  // The repetition limit is the merged n-gram's count.
  EXPECT_EQ(LemmaNgramsOf("Книги. Книга. Большая книга, большие книги. Большой", 2, {.Repeat = 1}),
            (Listed{{"большой книга", 2}}));
}

TEST(LemmaNgrams, AgreeWithTheWordListsLemmasOnRandomTexts) {
  if (!HaveDictionaries()) GTEST_SKIP() << "hunspell-ru and wordnet-base are not installed";
  std::mt19937 random(11);
  const char* const words[] = {"стол", "стола", "столу", "книга", "книги", "книгу", "большой", "большая",
                               "большие", "делала", "делают", "и", "books", "book", "city", "cities",
                               "went", "go", "big", "the", "Стола", "BOOKS"};
  const char* const inside[] = {" ", ", ", "\n", " — ", "  "};
  const char* const between[] = {". ", "!\n", "\n\n", "? ", "…", ".\r\n"};
  for (int round = 0; round < 40; ++round) {
    std::vector<std::vector<std::string>> sentences(1 + random() % 8);
    std::string text;
    for (auto& sentence : sentences) {
      if (!text.empty()) text += between[random() % std::size(between)];
      for (int k = 1 + static_cast<int>(random() % 6); k > 0; --k) {
        sentence.push_back(words[random() % std::size(words)]);
        if (sentence.size() > 1) text += inside[random() % std::size(inside)];
        text += sentence.back();
      }
    }
    const int n = 2 + static_cast<int>(random() % 3);
    // The model: each word under the lemma the word list gives it, then runs counted.
    const std::map<std::string, std::string> lemmaOf = WordListLemmas(text, {});
    std::map<std::string, std::uint64_t> expected;
    for (const auto& sentence : sentences) {
      for (std::size_t i = 0; i + n <= sentence.size(); ++i) {
        std::string phrase;
        for (int k = 0; k < n; ++k) {
          std::string small;
          AppendSmallWord(small, W(sentence[i + k]), false);
          if (k > 0) phrase += ' ';
          phrase += cp1251::ToUtf8(lemmaOf.at(small));
        }
        ++expected[phrase];
      }
    }
    const Listed listed = LemmaNgramsOf(text, n);
    const std::map<std::string, std::uint64_t> counted(listed.begin(), listed.end());
    ASSERT_EQ(counted.size(), listed.size()) << "a phrase listed twice: " << text;
    ASSERT_EQ(counted, expected) << "n = " << n << ", text: " << text;
  }
}

TEST(LemmaCollocates, AreTheNeighboursOfEveryFormOfTheLemma) {
  if (!HaveDictionaries()) GTEST_SKIP() << "hunspell-ru and wordnet-base are not installed";
  // Lemmas: big city. the big city sleep. city sleep. — N = 8; f(city) = 3,
  // f(big) = 2, f(sleep) = 2; span 1 and 1: big twice beside city, sleep twice.
  const std::string bytes = "Big cities. The big city slept. Cities slept.";
  const auto list = [&](std::string_view node, unsigned jobs) {
    const auto counted =
        CountLemmaCollocates({MemoryText(bytes)}, {}, node, {1, 1}, Dictionaries(), nullptr, jobs);
    return ListCollocates(counted->Counts(), {}, {}, 1, CollocateOrder::Together);
  };
  for (const std::string_view node : {"city", "cities"}) {  // a form stands for its lemma
    const CollocateList collocates = list(node, 1);
    EXPECT_EQ(collocates.node, "city") << node;
    EXPECT_EQ(collocates.nodeCount, 3u) << node;
    EXPECT_EQ(collocates.totalWords, 8u) << node;
    ASSERT_EQ(collocates.collocates.size(), 2u) << node;
    EXPECT_EQ(collocates.collocates[0].word, "big");
    EXPECT_EQ(collocates.collocates[0].together, 2u);
    EXPECT_EQ(collocates.collocates[0].count, 2u);
    EXPECT_EQ(collocates.collocates[1].word, "sleep");
    EXPECT_EQ(collocates.collocates[1].together, 2u);
    EXPECT_EQ(collocates.collocates[1].count, 2u);
    EXPECT_NEAR(collocates.collocates[0].measures.mi, std::log2(2.0 * 8 / (3 * 2 * 2)), 1e-9);
  }
  // Through the dictionaries: «slept» is not in the text as a lemma, but its lemma is.
  EXPECT_EQ(list("sleeps", 1).node, "sleep");
  EXPECT_EQ(list("sleeps", 1).nodeCount, 2u);
  // A word the text lacks in every form is seen no times.
  const CollocateList none = list("dog", 1);
  EXPECT_EQ(none.node, "dog");
  EXPECT_EQ(none.nodeCount, 0u);
  EXPECT_TRUE(none.collocates.empty());
}

TEST(LemmaPhrases, AreTheSameOnOneThreadOrTwo) {
  if (!HaveDictionaries()) GTEST_SKIP() << "hunspell-ru and wordnet-base are not installed";
  std::mt19937 random(5);
  const char* const words[] = {"стол", "стола", "столу", "книга", "книги", "и", "не", "books", "book", "went", "go"};
  std::string text;
  for (int i = 0; i < 20000; ++i) {
    text += words[random() % std::size(words)];
    text += random() % 9 == 0 ? ". " : " ";
  }
  for (const int n : {2, 3}) EXPECT_EQ(LemmaNgramsOf(text, n, {}, {}, 2), LemmaNgramsOf(text, n, {}, {}, 1));
  const std::string bytes = W(text);
  // And with the n-grams written in runs.
  const CountOptions inOrder{.Sort = soNone};
  const auto all = CountNgrams({MemoryText(bytes)}, inOrder, 2, 2);
  const auto inRuns = CountNgrams({MemoryText(bytes)}, inOrder, 2, 2, 10);
  ASSERT_TRUE(all && inRuns && inRuns->tally.Runs());
  EXPECT_EQ(ListOf(LemmaNgramReport(inRuns->tally, inOrder, {}, Dictionaries(), nullptr, 1)),
            ListOf(LemmaNgramReport(all->tally, inOrder, {}, Dictionaries(), nullptr, 1)));
  const auto collocates = [&](unsigned jobs) {
    const auto counted = CountLemmaCollocates({MemoryText(bytes)}, {}, W("стол"), {}, Dictionaries(), nullptr, jobs);
    std::vector<std::pair<std::string, std::uint64_t>> listed;
    for (const Collocate& c : ListCollocates(counted->Counts(), {}, {}, 1, CollocateOrder::Together).collocates) {
      listed.emplace_back(c.word, c.together);
    }
    return listed;
  };
  EXPECT_EQ(collocates(2), collocates(1));
}

TEST_F(Cli, ListsNgramsAndCollocatesOfLemmas) {
  if (!HaveDictionaries()) GTEST_SKIP() << "hunspell-ru and wordnet-base are not installed";
  WriteBytes(dir_ / "text.txt", "Большой стол. Большого стола нет!\nБольшому столу, big cities; a big city.");
  const std::string cache = "XDG_CACHE_HOME=" + dir_.path().string() + " ";
  Outcome run = Run("--ngrams=2 --lemmas -s count -f tsv " + (dir_ / "text.txt"), "", cache);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "большой стол\t3\nbig city\t2\nстол нет\t1\nстол big\t1\ncity a\t1\na big\t1\n");
  EXPECT_EQ(run.err, "Всего слов - 12, словосочетаний из 2 слов - 9, из них показано - 6\n");
  for (const char* jobs : {"-j 1 ", "-j 2 "}) {
    EXPECT_EQ(Run(jobs + std::string("--ngrams=2 --lemmas -s count -f tsv ") + (dir_ / "text.txt"), "", cache).out,
              run.out) << jobs;
  }
  run = Run("--collocates=столом --lemmas --span=1,0 --collocates-min=1 -f tsv " + (dir_ / "text.txt"), "", cache);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\t')), "большой");
  EXPECT_EQ(run.err.substr(0, run.err.find(", соседей")), "Всего слов - 12, «стол» - 3");
  // Without the dictionaries: refused, as for the word list.
  run = Run("--ngrams=2 --lemmas " + (dir_ / "text.txt"), "", cache + "DICPATH=/nonexistent WNSEARCHDIR=/nonexistent ");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
}
