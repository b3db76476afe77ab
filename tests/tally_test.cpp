#include "count/tally.h"

#include "count/sharedwords.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "cp.h"

namespace {

struct Tallied {
  std::vector<std::pair<std::string, std::uint64_t>> words;  // in WordList order, as UTF-8
  std::uint64_t total;
};

Tallied TallyOf(const std::vector<std::string>& pieces, CountOptions options) {
  WordTally tally(options);
  for (const auto& piece : pieces) tally.Feed(piece);
  tally.Finish();
  Tallied result{{}, tally.TotalWords()};
  for (std::size_t i = 0; i < tally.Words().size(); ++i) {
    result.words.emplace_back(cp1251::ToUtf8(tally.Words()[i]), tally.WordCounts()[i]);
  }
  return result;
}

Tallied TallyOf(const std::string& text, CountOptions options) {
  return TallyOf(std::vector<std::string>{text}, options);
}

using Words = std::vector<std::pair<std::string, std::uint64_t>>;

CountOptions Lang(int lang) { return CountOptions{.Lang = lang}; }

}  // namespace

TEST(Tally, CutsWordsByTheChosenLetters) {
  struct Case {
    const char* text;
    int lang;
    Words words;
    std::uint64_t total;
  };
  const Case cases[] = {
      {"Мама мыла раму.", lnRussian, {{"мама", 1}, {"мыла", 1}, {"раму", 1}}, 3},
      {"Мама мыла раму.", lnEnglish, {}, 0},
      {"don't stop", lnEnglish, {{"don", 1}, {"t", 1}, {"stop", 1}}, 3},
      {"кто-то", lnRussian, {{"кто", 1}, {"то", 1}}, 2},
      {"Ёлка ёлка ЁЛКА", lnBoth, {{"ёлка", 3}}, 3},
      {"всё ещё пришёл", lnRussian, {{"всё", 1}, {"ещё", 1}, {"пришёл", 1}}, 3},
      {"всё", lnEnglish, {}, 0},
      // Ё in every place of a key: the first eight letters, the next eight, beyond sixteen.
      {"ЁЛКАЁЛКАЁЛКАЁЛКАЁЛКА ёлкаёлкаёлкаёлкаёлка ЁлкаёЛКАЁлкаёЛКАЁлка", lnRussian,
       {{"ёлкаёлкаёлкаёлкаёлка", 3}}, 3},
      {"ЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁ ёёёёёёёёёёёёёёёёёёёёё ЁЁ ёё", lnBoth, {{"ёёёёёёёёёёёёёёёёёёёёё", 2}, {"ёё", 2}}, 4},
      {"abc123def", lnEnglish, {{"abc", 1}, {"def", 1}}, 2},
      {"яблокоapple", lnBoth, {{"яблокоapple", 1}}, 1},
      {"яблокоapple", lnRussian, {{"яблоко", 1}}, 1},
      {"яблокоapple", lnEnglish, {{"apple", 1}}, 1},
      {"яблокоapple", -1, {{"яблокоapple", 1}}, 1},  // no choice counts both
      {"Word WORD word", lnEnglish, {{"word", 3}}, 3},
      {"end", lnBoth, {{"end", 1}}, 1},  // the last word runs to the text's end
      {"\r\n", lnBoth, {}, 0},
      {"ü ß № ™", lnBoth, {}, 0},  // what the code page lacks comes as '?', a separator
      // The other Cyrillic letters of the code page, in either case.
      {"Київ ўсё Ґанок Љубљана ЂЃЉЊЌЋЏЎЈҐЄЇІЅ", lnRussian,
       {{"київ", 1}, {"ўсё", 1}, {"ґанок", 1}, {"љубљана", 1}, {"ђѓљњќћџўјґєїіѕ", 1}}, 5},
      {"Київ", lnEnglish, {}, 0},
      // A soft hyphen joins the letters either side; alone it is no word.
      {"пере\u00ADнос ПЕРЕ\u00AD\u00ADНОС \u00AD word\u00AD \u00ADї", lnBoth, {{"перенос", 2}, {"word", 1}, {"ї", 1}}, 4},
      {"пере\u00ADнос", lnEnglish, {}, 0},
      {"Ђ\u00ADђ\u00ADђ\u00ADђ\u00ADђ\u00ADђ\u00ADђ\u00ADђ\u00ADђ ђђђђђђђђђ", lnRussian, {{"ђђђђђђђђђ", 2}}, 2},
      {"а\x98б", lnRussian, {{"а", 1}, {"б", 1}}, 2},  // 0x98 | 0x20 is ё's byte, but no letter
  };
  for (const Case& c : cases) {
    const Tallied t = TallyOf(W(c.text), Lang(c.lang));
    EXPECT_EQ(t.words, c.words) << c.text << " lang " << c.lang;
    EXPECT_EQ(t.total, c.total) << c.text << " lang " << c.lang;
  }
}

TEST(Tally, YoCountsAsEOnRequest) {
  const std::string text = W("ещё еще ЕЩЁ Ёлка ёлкаёлкаёлкаёлкаёлка елкаелкаелкаелкаелка пере\u00ADшёл") + " yo";
  const Words kept = {{"ещё", 2}, {"еще", 1}, {"ёлка", 1}, {"ёлкаёлкаёлкаёлкаёлка", 1}, {"елкаелкаелкаелкаелка", 1},
                      {"перешёл", 1}, {"yo", 1}};
  const Words merged = {{"еще", 3}, {"елка", 1}, {"елкаелкаелкаелкаелка", 2}, {"перешел", 1}, {"yo", 1}};
  EXPECT_EQ(TallyOf(text, {}).words, kept);
  EXPECT_EQ(TallyOf(text, {.YoAsE = true}).words, merged);
  // Cut anywhere, and relisted from a tally that kept ё.
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    EXPECT_EQ(TallyOf({text.substr(0, cut), text.substr(cut)}, {.YoAsE = true}).words, merged) << cut;
  }
  WordTally all({});
  all.Feed(text);
  all.Finish();
  const WordTally relisted = WordTally::Relisted(all, {.YoAsE = true});
  Words relistedWords;
  for (std::size_t i = 0; i < relisted.Words().size(); ++i) {
    relistedWords.emplace_back(cp1251::ToUtf8(relisted.Words()[i]), relisted.WordCounts()[i]);
  }
  EXPECT_EQ(relistedWords, merged);
  EXPECT_EQ(relisted.TotalWords(), 8u);
}

TEST(Tally, LengthLimitsFilterTheListButNotTheTotal) {
  const std::string text = "a bb ccc dddd eeeee ffffff dddd";
  struct Case {
    int min, max;
    Words words;
  };
  const Case cases[] = {
      {0, 0, {{"a", 1}, {"bb", 1}, {"ccc", 1}, {"dddd", 2}, {"eeeee", 1}, {"ffffff", 1}}},
      {3, 5, {{"dddd", 2}}},
      {5, 5, {}},
      {4, 0, {{"eeeee", 1}, {"ffffff", 1}}},
      {0, 3, {{"a", 1}, {"bb", 1}}},
      {-2, 0, {{"a", 1}, {"bb", 1}, {"ccc", 1}, {"dddd", 2}, {"eeeee", 1}, {"ffffff", 1}}},
      {0, 1, {}},
      {0, -4, {}},
  };
  for (const Case& c : cases) {
    const Tallied t = TallyOf(text, CountOptions{.Min = c.min, .Max = c.max});
    EXPECT_EQ(t.words, c.words) << c.min << " " << c.max;
    EXPECT_EQ(t.total, 7u);
  }
}

TEST(Tally, PiecesGiveTheSameTallyAsTheWholeText) {
  const std::string text = W("Привет, world! Слово-слово; word\r\nПРИВЕТ привет Київ пере\u00ADнос \u00AD КИЇВ wor") + "ld";
  const Tallied whole = TallyOf(text, {});
  for (std::size_t size = 1; size <= 7; ++size) {
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < text.size(); at += size) pieces.push_back(text.substr(at, size));
    pieces.insert(pieces.begin() + 1, "");  // an empty piece changes nothing
    const Tallied cut = TallyOf(pieces, {});
    EXPECT_EQ(cut.words, whole.words) << size;
    EXPECT_EQ(cut.total, whole.total) << size;
  }
}

// Parts of a text handed over in any order, some in several hand-overs,
// gather into the list of the whole text.
TEST(SharedWords, GatherThePartsInOrderOfFirstAppearance) {
  const std::vector<std::string> parts = {"b a b ", "c a d c ", "e b e f"};
  SharedWords shared;
  // The last part first; the middle one in two hand-overs, the second of
  // which lists again a word it has handed over before.
  for (std::size_t p : {2u, 0u, 1u}) {
    WordTally tally({});
    std::uint64_t handedOver = 0;
    const auto handOver = [&] {
      std::vector<std::uint64_t> orders;
      for (std::size_t i = 0; i < tally.Words().size(); ++i) orders.push_back(SharedWords::Order(p, handedOver + i));
      shared.Add(tally.Words(), orders);
      handedOver += tally.Words().size();
      tally.ForgetWords();
    };
    if (p == 1) {
      tally.Feed("c a ");
      handOver();
      tally.Feed("d c ");
    } else {
      tally.Feed(parts[p]);
    }
    tally.Finish();
    handOver();
  }
  const auto [words, counts] = shared.Take(true);
  const Tallied whole = TallyOf(parts, {});
  ASSERT_EQ(words.size(), whole.words.size());
  for (std::size_t i = 0; i < whole.words.size(); ++i) {
    EXPECT_EQ(words[i], whole.words[i].first);
    EXPECT_EQ(counts[i], whole.words[i].second);
  }
}

TEST(Tally, AMillionDistinctWordsKeepTheirOrder) {
  WordTally tally({});
  std::string text;
  auto name = [](int n) {
    std::string word;
    for (; n > 0 || word.empty(); n /= 26) word += static_cast<char>('a' + n % 26);
    return word;
  };
  for (int n = 0; n < 1'000'000; ++n) text += name(n) + ' ';
  text += name(42);
  tally.Feed(text);
  tally.Finish();
  ASSERT_EQ(tally.Words().size(), 1'000'000u);
  EXPECT_EQ(tally.Words()[999'999], name(999'999));
  EXPECT_EQ(tally.WordCounts()[42], 2u);
  EXPECT_EQ(tally.TotalWords(), 1'000'001u);
}

namespace {

// A plain model of the tally: lower-case, cut at non-letters, count in order.
Tallied ModelTally(const std::string& text, const CountOptions& options) {
  const LetterSet letters = LetterSetFor(options.Lang);
  Tallied result{{}, 0};
  std::map<std::string, std::size_t> index;
  std::string word;
  const auto end = [&] {
    if (word.empty()) return;
    ++result.total;
    const auto n = static_cast<long long>(word.size());
    if ((options.Min == 0 || n > options.Min) && (options.Max == 0 || n < options.Max)) {
      const auto [at, added] = index.emplace(word, result.words.size());
      if (added) result.words.emplace_back(cp1251::ToUtf8(word), 0);
      ++result.words[at->second].second;
    }
    word.clear();
  };
  for (char c : text) {
    unsigned char lower = cp1251::ToLower(static_cast<unsigned char>(c));
    if (letters[lower] && options.YoAsE && lower == 0xB8) lower = 0xE5;
    if (letters[lower]) word += static_cast<char>(lower);
    else if (lower != kSoftHyphen) end();
  }
  end();
  return result;
}

}  // namespace

TEST(Tally, AgreesWithAPlainModelOnRandomBytes) {
  std::uint64_t state = 42;
  const auto next = [&] { return state = state * 6364136223846793005ull + 1442695040888963407ull; };
  for (int round = 0; round < 200; ++round) {
    // Words of every length around the 8- and 16-letter keys and the 64-byte blocks.
    std::string text;
    const std::size_t size = next() % 700;
    while (text.size() < size) {
      const std::size_t length = next() >> 60 == 0 ? next() % 90 : next() % 20;
      for (std::size_t i = 0; i < length; ++i) {
        // Besides the usual letters: rare ones (ђ Ђ ї Ї ѓ Ѓ), a soft hyphen and 0x98, no letter.
        const char* const alphabet = "aAzZ\xE0\xC0\xFF\xDF\xA8\xB8" "bc\xE1\xE2" "\x90\x80\xBF\xAF\x83\x81\xAD\x98";
        text += alphabet[(next() >> 33) % ((next() >> 62) == 0 ? 22 : 14)];
      }
      text += static_cast<char>((next() >> 40) % 256);
    }
    const CountOptions options{.Lang = int((next() >> 50) % 4) - 1, .Min = int((next() >> 50) % 4),
                               .Max = int((next() >> 50) % 3) * 10, .YoAsE = (next() >> 63) != 0};
    const Tallied model = ModelTally(text, options);
    const std::size_t cut = text.empty() ? 0 : (next() >> 20) % text.size();
    const Tallied fed = TallyOf({text.substr(0, cut), text.substr(cut)}, options);
    ASSERT_EQ(fed.words, model.words) << "round " << round;
    ASSERT_EQ(fed.total, model.total) << "round " << round;
  }
}

// A word's key holds up to 16 letters; words that share their first 15 or 16
// letters stay apart, however the text is cut into pieces.
TEST(Tally, WordsSharingTheirFirstSixteenLettersStayApart) {
  const std::string text = W("abcdefghijklmno abcdefghijklmnop abcdefghijklmnopq abcdefghijklmnoq ABCDEFGHIJKLMNOPQ ") +
                           W("abcdefghijklmnopqrstuvwxyzabcdefgh ABCDEFGHIJKLMNOP абвгдеёжзийклмно абвгдеёжзийклмноп ") +
                           W("АБВГДЕЁЖЗИЙКЛМНОПР абвгдеёжзийклмнопр абвгдеёжзийклмнор abcdefghijklmnopqrstuvwxyzabcdefgi");
  const Tallied model = ModelTally(text, {});
  ASSERT_EQ(model.words.size(), 10u);
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const Tallied fed = TallyOf({text.substr(0, cut), text.substr(cut)}, {});
    ASSERT_EQ(fed.words, model.words) << cut;
  }
}

// Enough distinct words that the table outgrows the cache, so that later
// pieces look words up in batches: the counts must not change with the way.
TEST(Tally, ALargeVocabularyFedInPiecesAgreesWithThePlainModel) {
  std::uint64_t state = 7;
  const auto next = [&] { return state = state * 6364136223846793005ull + 1442695040888963407ull; };
  const auto word = [](std::uint64_t number, bool capitals) {
    const char* const small = "az\xE0\xFF\xB8" "bc\xE1\xE2qx\xEE\xF3";
    const char* const capital = "AZ\xC0\xDF\xA8" "BC\xC1\xC2QX\xCE\xD3";
    std::string letters;
    do {
      const std::uint64_t digit = number % 13;
      letters += (capitals && digit % 3 == 0 ? capital : small)[digit];
      number /= 13;
    } while (number > 0);
    return letters;
  };
  std::string text;
  std::uint64_t distinct = 0;
  while (distinct < 300'000) {
    const std::uint64_t r = next() >> 32;
    if (r % 3 == 0 && distinct > 0) {
      text += word((next() >> 20) % distinct, r % 2);  // a word seen before, maybe in capitals
    } else {
      text += word(distinct++, false);
      if (r % 29 == 0) text += "\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8\xF7\xF6\xF5\xF4\xF3\xF2\xF1\xF0\xEF";  // 17 letters more
    }
    text += " ,.-\r\n"[r % 6];
  }
  for (const CountOptions options : {CountOptions{}, CountOptions{.Min = 2, .Max = 7}}) {
    const Tallied model = ModelTally(text, options);
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < text.size(); at += 65'521) pieces.push_back(text.substr(at, 65'521));
    const Tallied fed = TallyOf(pieces, options);
    ASSERT_EQ(fed.words.size(), model.words.size()) << options.Min;
    EXPECT_TRUE(fed.words == model.words) << options.Min;
    EXPECT_EQ(fed.total, model.total) << options.Min;
  }
}

// A list made again for other options from the tally under both alphabets,
// without the text, is the tally the text gives under those options.
TEST(Tally, ARelistedTallyIsTheTallyOfTheTextUnderTheNewOptions) {
  std::uint64_t state = 7;
  const auto next = [&] { return state = state * 6364136223846793005ull + 1442695040888963407ull; };
  for (int round = 0; round < 300; ++round) {
    // Words mixing the alphabets, so that a word under both is several under one.
    std::string text = round == 0 ? W("Ёжabc абвxyz ёж abc-ЁЖ xyzабв") : "";
    const std::size_t size = next() % 400;
    while (text.size() < size) {
      const std::size_t length = next() % 12;
      for (std::size_t i = 0; i < length; ++i) text += "aAzZ\xE0\xC0\xFF\xDF\xA8\xB8"[(next() >> 33) % 10];
      text += " ,-1\n"[(next() >> 40) % 5];
    }
    WordTally all(CountOptions{.Lang = lnBoth});
    all.Feed(text);
    all.Finish();
    for (int lang : {int(lnRussian), int(lnEnglish), int(lnBoth), -1}) {
      const CountOptions options{.Lang = lang, .Min = int((next() >> 50) % 3), .Max = int((next() >> 50) % 3) * 4};
      const WordTally relisted = WordTally::Relisted(all, options);
      const Tallied expected = TallyOf(text, options);
      Tallied got{{}, relisted.TotalWords()};
      for (std::size_t i = 0; i < relisted.Words().size(); ++i) {
        got.words.emplace_back(cp1251::ToUtf8(relisted.Words()[i]), relisted.WordCounts()[i]);
      }
      ASSERT_EQ(got.words, expected.words) << "round " << round << " lang " << lang;
      ASSERT_EQ(got.total, expected.total) << "round " << round << " lang " << lang;
    }
  }
}
