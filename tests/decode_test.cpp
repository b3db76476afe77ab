#include "encoding/decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "count/textio.h"
#include "countfile.h"
#include "cp.h"
#include "files.h"
#include "encoding/charmap.h"
#include "encoding/encodingguess.h"
#include "encoding/russianblocks.h"

namespace {

struct Read {
  std::string text;
  ReportEncoding encoding;
};

Read ReadAll(const Text& text) {
  Read read;
  read.encoding = text([&](std::string_view piece) { read.text += piece; }).report;
  return read;
}

// Decodes `bytes` handed over in pieces cut at `cuts`.
std::string DecodeInPieces(std::string_view bytes, const std::vector<std::size_t>& cuts, TextEncoding encoding) {
  TextDecoder decoder(std::move(encoding));
  std::string text;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    text += decoder.Decode(bytes.substr(from, cut - from));
    from = cut;
  }
  text += decoder.Decode(bytes.substr(from));
  text += decoder.Finish();
  return text;
}

const TextEncoding kUtf8{TextEncoding::Utf8, {}};

}  // namespace

TEST(Decoding, TellsTheEncodingByTheTextsStart) {
  const std::string mib(kDetectionSize, 'a');
  const std::string russian = "Мама мыла раму";
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;  // Windows-1251
    ReportEncoding encoding;
  };
  const Case cases[] = {
      {"UTF-8 mark", "\xEF\xBB\xBF" + russian, W(russian), ReportEncoding::Utf8},
      {"UTF-16LE mark", "\xFF\xFE" + Utf16(u"Ёж", false), W("Ёж"), ReportEncoding::Utf8},
      {"UTF-16BE mark", "\xFE\xFF" + Utf16(u"Ёж", true), W("Ёж"), ReportEncoding::Utf8},
      {"UTF-8 without mark", russian, W(russian), ReportEncoding::Utf8},
      {"ASCII only", "plain text", "plain text", ReportEncoding::Cp1251},
      {"Windows-1251 Russian", W(russian), W(russian), ReportEncoding::Cp1251},
      {"invalid byte late in the first MiB", "ё" + std::string(500000, 'a') + "\xFF",
       "ё" + std::string(500000, 'a') + "\xFF", ReportEncoding::Cp1251},
      {"invalid byte after the first MiB", "ё" + mib + "\xFF", W("ё") + mib + "?", ReportEncoding::Utf8},
      {"a character cut by the MiB's end", mib.substr(1) + "ёx", mib.substr(1) + W("ёx"), ReportEncoding::Utf8},
      {"a NUL ends the text and its start", std::string("ab\xD0\0\xFF", 5), "ab\xD0", ReportEncoding::Cp1251},
      // ASCII decides nothing: a long English start, then Russian.
      {"a MiB of ASCII, then UTF-8", mib + mib + russian, mib + mib + W(russian), ReportEncoding::Utf8},
      {"a MiB of ASCII, then Windows-1251", mib + W(russian), mib + W(russian), ReportEncoding::Cp1251},
      {"two MiB of ASCII, then Windows-1251", mib + mib + W(russian), mib + mib + W(russian), ReportEncoding::Cp1251},
      {"two MiB of ASCII, a NUL, then UTF-8", mib + mib + std::string(1, '\0') + russian, mib + mib,
       ReportEncoding::Cp1251},
      {"UTF-8 with a broken byte early", "Мама \xFFмыла раму", W("Мама ?мыла раму"), ReportEncoding::Utf8},
      {"UTF-8 cut in its last character", russian + "\xD0", W(russian + "?"), ReportEncoding::Utf8},
      // Capitals and Ё of Windows-1251 make a few well-formed pairs, far fewer than broken ones.
      {"Windows-1251 capitals", W("ВСЁ ВЁЛ ЁЖ ПРИШЁЛ МАМА МЫЛА РАМУ"), W("ВСЁ ВЁЛ ЁЖ ПРИШЁЛ МАМА МЫЛА РАМУ"),
       ReportEncoding::Cp1251},
      {"UTF-16LE without mark", Utf16(u"Hello, Ёжик!\r\n", false), W("Hello, Ёжик!\r\n"), ReportEncoding::Utf8},
      {"UTF-16BE without mark", Utf16(u"Hello, Ёжик!\r\n", true), W("Hello, Ёжик!\r\n"), ReportEncoding::Utf8},
      {"UTF-16LE Russian without blanks", Utf16(u"Ёжик", false), W("Ёжик"), ReportEncoding::Utf8},
      // Typographic punctuation first, and other scripts: the high bytes still tell.
      {"UTF-16LE dash first", Utf16(u"— Да.", false), W("— Да."), ReportEncoding::Utf8},
      {"UTF-16BE quote first", Utf16(u"“Hi,” she said.", true), W("“Hi,” she said."), ReportEncoding::Utf8},
      {"UTF-16LE Greek", Utf16(u"Καλημέρα κόσμε\n", false), "???????? ?????\n", ReportEncoding::Utf8},
      {"UTF-16BE Greek", Utf16(u"Καλημέρα κόσμε\n", true), "???????? ?????\n", ReportEncoding::Utf8},
      {"UTF-16LE «quoted» dialogue", Utf16(u"«Нет», — сказал он…", false), W("«Нет», — сказал он…"),
       ReportEncoding::Utf8},
      // Letters between blanks pair blanks as high bytes, but hold no NUL: no UTF-16.
      {"letters between blanks", "a b c d e f g h i ", "a b c d e f g h i ", ReportEncoding::Cp1251},
      {"UTF-32LE ends at its first NUL", std::string("H\0\0\0i\0\0\0", 8), "H", ReportEncoding::Cp1251},
      {"a mark alone", "\xEF\xBB\xBF", "", ReportEncoding::Utf8},
      {"empty", "", "", ReportEncoding::Cp1251},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteBytes(dir / "in.txt", c.bytes);
    const Read read = ReadAll(FileText(dir / "in.txt"));
    EXPECT_EQ(read.text, c.text) << c.name;
    EXPECT_EQ(read.encoding, c.encoding) << c.name;
    // The same, the bytes handed over in small pieces and cut in two for a parallel count.
    std::vector<std::size_t> cuts;
    for (std::size_t cut : {1, 2, 3, 5, 4097, 4099}) cuts.push_back(std::min(cut, c.bytes.size()));
    const std::string pieces = DecodeInPieces(c.bytes, cuts, {});
    EXPECT_EQ(pieces.substr(0, pieces.find('\0')), c.text) << c.name;
    const auto whole = CountText(MemoryText(c.text), {});
    const auto parts = CountFile(dir / "in.txt", {}, 2);
    ASSERT_EQ(parts.has_value(), whole.has_value()) << c.name;
    if (whole) {
      EXPECT_EQ(parts->Words.FileBytes(), whole->Words.FileBytes()) << c.name;
    }
  }
}

// The guess is the same whether a text's start comes in one piece, looked at
// where it lies, or in pieces gathered: the same encoding and the same plain
// start.
TEST(Decoding, AGuessIsTheSameWhateverThePiecesOfTheStart) {
  std::string russian, utf8, capitals;
  for (int i = 0; i < 400; ++i) {
    russian += W("Мама мыла раму. ");
    utf8 += "Мама мыла раму. ";
    capitals += W("ВСЁ ВЁЛ ЁЖ ");
  }
  const std::string texts[] = {
      russian, utf8, capitals, std::string(5000, 'a') + russian, std::string(3000, 'a') + utf8,
      utf8.substr(0, 3000) + "\xFF\xFE" + utf8, Utf16(u"Hello, Ёжик! Hello, Ёжик!", false) + std::string(8000, 'a'),
      russian.substr(0, 6000) + std::string("\0", 1) + utf8, "\xEF\xBB\xBF" + russian,
  };
  const auto guess = [](std::string_view bytes, std::size_t piece) {
    EncodingGuess guess;
    std::optional<TextEncoding::Kind> kind;
    for (std::size_t at = 0; at < bytes.size() && !kind; at += piece) kind = guess.Feed(bytes.substr(at, piece));
    if (!kind) kind = guess.Finish();
    return std::pair(*kind, guess.PlainBytes());
  };
  for (const std::string& text : texts) {
    const auto whole = guess(text, text.size());
    for (std::size_t piece : {std::size_t{1000}, kHeadSize, kHeadSize + 1, std::size_t{7000}}) {
      EXPECT_EQ(guess(text, piece), whole) << text.substr(0, 20) << " " << piece;
    }
  }
}

// Wherever the first high byte or NUL lies, from any start, it is the one
// found, and none is found in plain ASCII.
TEST(Decoding, FindsTheFirstHighByteOrNulWhereverItLies) {
  const std::string ascii(300, 'a');
  for (const char flagged : {'\x80', '\xFF', '\0'}) {
    for (std::size_t start = 0; start < 16; ++start) {
      for (std::size_t at = start; at < ascii.size(); ++at) {
        std::string text = ascii;
        text[at] = flagged;
        if (at + 1 < text.size()) text[at + 1] = '\xC0';  // a later one is not the first
        EXPECT_EQ(FirstHighOrNul(text.data() + start, text.data() + text.size()) - text.data(), static_cast<long>(at))
            << int(flagged) << " at " << at << " from " << start;
      }
      EXPECT_EQ(FirstHighOrNul(ascii.data() + start, ascii.data() + ascii.size()), ascii.data() + ascii.size());
    }
  }
}

TEST(Decoding, AskedForUtf16ItTellsTheByteOrderWithoutAMark) {
  const TextEncoding utf16{TextEncoding::Utf16, {}};
  EXPECT_EQ(DecodeText(Utf16(u"Ёжик ёжик", true), utf16), W("Ёжик ёжик"));
  EXPECT_EQ(DecodeText(Utf16(u"Ёжик ёжик", false), utf16), W("Ёжик ёжик"));
  EXPECT_EQ(DecodeText("\xFE\xFF" + Utf16(u"Ёж", true), utf16), W("Ёж"));
}

TEST(Decoding, TellsWhereTheFirstBrokenByteLies) {
  const std::string text = "Мама мыла \xFF раму \xFE";
  const std::size_t at = std::string("Мама мыла ").size();
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    for (const TextEncoding& encoding : {TextEncoding{}, kUtf8}) {
      TextDecoder decoder(encoding);
      decoder.Decode(text.substr(0, cut));
      decoder.Decode(text.substr(cut));
      decoder.Finish();
      EXPECT_EQ(decoder.FirstMalformed(), at) << cut;
    }
  }
  // After a long plain start, counted from the text's first byte.
  TextDecoder decoder;
  decoder.Decode(std::string(5000, 'a'));
  decoder.Decode("жжжжж\xC0");
  decoder.Finish();
  EXPECT_EQ(decoder.Encoding().kind, TextEncoding::Utf8);
  EXPECT_EQ(decoder.FirstMalformed(), 5010u);
  EXPECT_EQ(TextDecoder(kUtf8).FirstMalformed(), std::nullopt);
}

// A last piece told as such is decoded at once rather than held back: the
// text, the encoding chosen and the first broken byte are those of the
// same bytes decoded and then finished, whether the piece is the whole text
// or follows a plain or an undecided start.
TEST(Decoding, ALastPieceToldSoDecodesAsFinishedLater) {
  const std::string russian = "Мама мыла раму";
  const std::string texts[] = {
      "plain words only", W(russian), russian, "Мама мыла \xFF раму \xFE", "\xEF\xBB\xBF" + russian,
      "\xFF\xFE" + Utf16(u"Ёж", false), std::string(5000, 'a') + "жжжжж\xC0", W(russian) + " end\xD0",
  };
  for (const std::string& bytes : texts) {
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, bytes.size() / 2}) {
      for (const TextEncoding& encoding : {TextEncoding{}, kUtf8}) {
        TextDecoder finished(encoding), told(encoding);
        std::string expected(finished.Decode(bytes.substr(0, cut)));
        expected += finished.Decode(bytes.substr(cut));
        expected += finished.Finish();
        std::string text(told.Decode(bytes.substr(0, cut)));
        text += told.Decode(bytes.substr(cut), true);
        text += told.Finish();
        EXPECT_EQ(text, expected) << bytes << " " << cut;
        EXPECT_EQ(told.Encoding().kind, finished.Encoding().kind) << bytes << " " << cut;
        EXPECT_EQ(told.Decoded(), finished.Decoded()) << bytes << " " << cut;
        EXPECT_EQ(told.FirstMalformed(), finished.FirstMalformed()) << bytes << " " << cut;
      }
    }
  }
}

TEST(Decoding, ComposesDecomposedLettersToNfc) {
  // й as и + U+0306, ё as е + U+0308, Й as И + U+0306.
  const std::string decomposed = "\xD0\xB8\xCC\x86од мо\xD0\xB8\xCC\x86 \xD0\xB5\xCC\x88ж \xD0\x98\xCC\x86";
  EXPECT_EQ(DecodeText(decomposed, kUtf8), W("йод мой ёж Й"));
  // Cut anywhere, even between a letter and its mark, the text is the same.
  for (std::size_t cut = 0; cut <= decomposed.size(); ++cut) {
    EXPECT_EQ(DecodeInPieces(decomposed, {cut}, kUtf8), W("йод мой ёж Й")) << cut;
  }
  // A mark that composes with nothing the code page has comes as a soft
  // hyphen, which the count drops.
  EXPECT_EQ(DecodeText("x\xCC\x86 \xCC\x86", kUtf8), "x\xAD \xAD");
  const auto nfdReport = CountText(MemoryText(DecodeText(decomposed, kUtf8)), {});
  const auto nfcReport = CountText(MemoryText(W("йод мой ёж Й")), {});
  EXPECT_EQ(nfdReport->Words.FileBytes(), nfcReport->Words.FileBytes());
}

TEST(Decoding, UnknownAndBrokenCharactersBecomeQuestionMarks) {
  EXPECT_EQ(DecodeText("α中😀x a\xFF" "b\xE2\x82", kUtf8), "???x a?b?");
  EXPECT_EQ(DecodeText(Utf16(u"a\U0001F600b", false), {TextEncoding::Utf16LE, {}}), "a?b");
  EXPECT_EQ(DecodeText(Utf16(u"a", true) + std::string("\xD8\x00", 2) + Utf16(u"b", true), {TextEncoding::Utf16BE, {}}), "a?b");
  EXPECT_EQ(DecodeText(Utf16(u"ab", false) + "c", {TextEncoding::Utf16LE, {}}), "ab?");  // an odd last byte
  // U+0000 comes out as NUL, where the reader ends the text.
  EXPECT_EQ(DecodeText(Utf16(u"ab", false) + std::string("\0\0c\0", 4), {TextEncoding::Utf16LE, {}}),
            std::string("ab\0c", 4));
  // Every cut of a mixed text gives the same result.
  const std::string mixed = "Ёж \xF0\x9F\x98\x80 д\xCC\x86 \xFF ok";
  const std::string whole = DecodeText(mixed, kUtf8);
  for (std::size_t a = 0; a <= mixed.size(); ++a) {
    for (std::size_t b = a; b <= mixed.size(); ++b) EXPECT_EQ(DecodeInPieces(mixed, {a, b}, kUtf8), whole) << a << b;
  }
}

TEST(Decoding, LongRussianTextComesOutCharacterByCharacter) {
  // Every Russian letter in both cases, ё and Ё, ASCII, «», a letter of
  // another alphabet, at every offset against the blocks the decoder reads.
  const std::string letters = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ, «x» 12 ї;\r\n";
  for (std::size_t shift = 0; shift < 17; ++shift) {
    std::string text(shift, 'a');
    for (int i = 0; i < 20; ++i) text += letters;
    EXPECT_EQ(DecodeText(text, kUtf8), W(text)) << shift;
    // A combining mark after the text's last letter, wherever the blocks end.
    EXPECT_EQ(DecodeText(text + "\xD0\xB8\xCC\x86", kUtf8), W(text + "й")) << shift;
  }
}

// Long stretches the quick path takes (Russian, ASCII) between characters it
// leaves to the careful one (Chinese, U+FFFD, combining marks), at every
// length: one piece gives what the characters give one by one.
TEST(Decoding, LongMixedTextsComeOutAsTheirCharactersDo) {
  const std::pair<std::string, std::string> characters[] = {
      {"ж", "ж"}, {"a", "a"}, {" ", " "}, {"中", "?"}, {"\xEF\xBF\xBD", "?"}, {"д\xCC\x86", "д\u00AD"}, {"и\xCC\x86", "й"}, {"—", "—"}};
  std::uint64_t state = 3;
  for (int round = 0; round < 40; ++round) {
    std::string text, expected;
    const std::size_t length = (state = state * 6364136223846793005ull + 1) >> 50;
    for (std::size_t i = 0; i < length; ++i) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      // Mostly one kind of character for a while, as texts are.
      const auto& [utf8, cp] = characters[(state >> 61) < 6 ? (state >> 40) % 3 : (state >> 40) % 8];
      text += utf8;
      expected += W(cp);
    }
    ASSERT_EQ(DecodeText(text, kUtf8), expected) << "round " << round;
  }
}

// Words as a reader sees them: stress marks, invisible characters inside a
// word, letters of the code page with marks or in compatibility forms.
TEST(Decoding, WordsStayWholeWithMarksAndInvisibleCharacters) {
  struct Case {
    const char* text;
    int lang;
    const char* words;  // the list, one word a line, or "" for none
  };
  const Case cases[] = {
      {"за\u0301мок Сто\u0301ла кни\u0300га", lnRussian, "замок стола книга"},
      {"пере\u00ADнос сло\u200Bво сло\u200Cво сло\u200Dво сло\u2060во \uFEFFслово", lnRussian, "перенос слово"},
      {"Київ ўсё Ґанок Љубљана", lnRussian, "київ ўсё ґанок љубљана"},
      {"ӣ Ӂ", lnRussian, "и ж"},  // Cyrillic letters the code page lacks, as their letters without marks
      {"café naïve façade İstanbul cafe\u0301", lnEnglish, "cafe naive facade istanbul"},
      {"ﬁnd ｗｏｒｄ straße STRASSE 𝐛𝐨𝐥𝐝", lnEnglish, "find word strasse bold"},
      // Letters whose compatibility forms add a dot, an apostrophe or a half ring: their letters.
      {"coŀlecció PAĿLA col·lecció", lnEnglish, "colleccio palla col leccio"},
      {"ŉ ẚ", lnEnglish, "n a"},
      // Marks that enclose a letter or stand beside it join the word, as the others.
      {"сло\u20DDво сло\u0488во сло\u0489во wo\u20E3rd a\u0903b", lnBoth, "слово word ab"},
      {"№ ™ ℃ ① ά 中文 x\u0301", lnBoth, "x"},  // symbols, other scripts: separators; a mark goes
      {"\u0301\u200B \u00AD", lnBoth, ""},  // marks and invisible characters alone are no word
  };
  for (const Case& c : cases) {
    const auto report = CountText(MemoryText(DecodeText(c.text, kUtf8)), {.Lang = c.lang, .Sort = soNone});
    std::string words;
    for (std::size_t i = 0; report && i < report->Words.size(); ++i) {
      if (!words.empty()) words += ' ';
      words += cp1251::ToUtf8(report->Words.Word(i));
    }
    EXPECT_EQ(words, c.words) << c.text;
  }
}

TEST(Decoding, NamesEncodingsAsPeopleWriteThem) {
  struct Case {
    const char* name;
    std::optional<TextEncoding::Kind> kind;
  };
  const Case cases[] = {
      {"UTF-8", TextEncoding::Utf8},       {"utf8", TextEncoding::Utf8},           {"utf-8", TextEncoding::Utf8},
      {"UTF-16", TextEncoding::Utf16},     {"utf-16le", TextEncoding::Utf16LE},    {"UTF-16BE", TextEncoding::Utf16BE},
      {"cp1251", TextEncoding::Cp1251},    {"CP1251", TextEncoding::Cp1251},       {"windows-1251", TextEncoding::Cp1251},
      {"1251", TextEncoding::Cp1251},      {"auto", TextEncoding::Auto},           {"koi8-r", TextEncoding::Iconv},
      {"CP866", TextEncoding::Iconv},      {"iso-8859-5", TextEncoding::Iconv},    {"MacCyrillic", TextEncoding::Iconv},
      {"klingon", std::nullopt},           {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto encoding = EncodingNamed(c.name);
    EXPECT_EQ(encoding.has_value(), c.kind.has_value()) << c.name;
    if (encoding && c.kind) {
      EXPECT_EQ(encoding->kind, *c.kind) << c.name;
    }
  }
  // KOI8-R "Мама мыла" through iconv.
  EXPECT_EQ(DecodeText("\xED\xC1\xCD\xC1 \xCD\xD9\xCC\xC1", *EncodingNamed("koi8-r")), W("Мама мыла"));
  // An explicit UTF-8 still drops a leading mark; explicit UTF-16 reads its mark or defaults to LE.
  EXPECT_EQ(DecodeText("\xEF\xBB\xBFok", kUtf8), "ok");
  EXPECT_EQ(DecodeText("\xFE\xFF" + Utf16(u"ok", true), {TextEncoding::Utf16, {}}), "ok");
  EXPECT_EQ(DecodeText(Utf16(u"ok", false), {TextEncoding::Utf16, {}}), "ok");
}

TEST(Decoding, ReportOfADecodedTextIsUtf8WithCharacterPadding) {
  TempDir dir;
  WriteBytes(dir / "in.txt", "ёж ЁЖ слово");
  const auto report = CountFile(dir / "in.txt", {.Sort = soAlphabet}, 2);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->Encoding, ReportEncoding::Utf8);
  EXPECT_EQ(EncodedFileBytes(report->Words, report->Encoding),
            "ёж" + std::string(18, ' ') + "    2\r\n" + "слово" + std::string(15, ' ') + "    1\r\n");
  EXPECT_EQ(EncodedFileBytes(report->Words, ReportEncoding::Cp1251), report->Words.FileBytes());
}

// Each way this processor has of taking UTF-8 Russian text in blocks writes
// what the characters it took are, in Windows-1251, stops only between
// characters, and stops only where a character it cannot take is near.
TEST(Decoding, EveryBlockPassTakesWhatItCanAndWritesItsCharactersBytes) {
  struct Piece {
    std::string utf8;
    int cp1251;  // -1: a character the blocks leave to the careful path
  };
  std::vector<Piece> pieces = {{" ", ' '}, {".", '.'}, {"\n", '\n'}, {"ё", 0xB8}, {"Ё", 0xA8},
                               {"і", -1},  {"€", -1},  {"é", -1}};
  for (char c = 'a'; c <= 'z'; ++c) pieces.push_back({std::string(1, c), c});
  for (char32_t c = 0x410; c < 0x450; ++c) {
    const std::string utf8{static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
    pieces.push_back({utf8, static_cast<int>(c - 0x410 + 0xC0)});
  }
  std::mt19937 random(2026);
  const std::vector<RussianBlocksPass> passes = RussianBlocksPasses();
  ASSERT_FALSE(passes.empty());
  for (int round = 0; round < 400; ++round) {
    // Mostly text the blocks take, now and then a character they leave.
    const bool someLeft = round % 2 == 1;
    std::string text;
    std::vector<std::size_t> starts;
    std::string written;
    std::vector<std::size_t> writtenAt;  // how much is written once the piece at each start is taken
    while (text.size() < 300) {
      const Piece* piece = &pieces[random() % pieces.size()];
      while (piece->cp1251 < 0 && (!someLeft || random() % 8 != 0)) piece = &pieces[random() % pieces.size()];
      starts.push_back(text.size());
      text += piece->utf8;
      if (piece->cp1251 >= 0) written += static_cast<char>(piece->cp1251);
      writtenAt.push_back(piece->cp1251 >= 0 ? written.size() : std::string::npos);
    }
    for (const RussianBlocksPass pass : passes) {
      const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
      const unsigned char* p = begin;
      std::string out(text.size(), '\0');
      char* w = out.data();
      char32_t last = 0;
      pass(p, begin + text.size(), w, last);
      const std::size_t taken = static_cast<std::size_t>(p - begin);
      SCOPED_TRACE(testing::Message() << "round " << round << ", taken " << taken);
      if (taken == 0) {
        EXPECT_TRUE(someLeft);
        continue;
      }
      // It stopped between characters, after all it took being ones it takes.
      const auto next = std::find(starts.begin(), starts.end(), taken);
      ASSERT_TRUE(next != starts.end() || taken == text.size());
      const std::size_t piecesTaken = static_cast<std::size_t>(next - starts.begin());
      ASSERT_NE(writtenAt[piecesTaken - 1], std::string::npos);
      EXPECT_EQ(out.substr(0, static_cast<std::size_t>(w - out.data())), written.substr(0, writtenAt[piecesTaken - 1]));
      const std::size_t lastStart = starts[piecesTaken - 1];
      const auto* const lastBytes = begin + lastStart;
      EXPECT_EQ(last, *lastBytes < 0x80 ? char32_t(*lastBytes) : char32_t(*lastBytes & 0x1F) << 6 | (lastBytes[1] & 0x3F));
      // A text it takes all of is taken to its last block or so.
      if (!someLeft) {
        EXPECT_GT(taken + 128, text.size());
      }
    }
  }
}

// The character table the program carries, made when it was built, is the
// one the ICU it runs with gives.
TEST(Decoding, TheCarriedCharacterTableIsTheOneIcuGives) {
  const auto computed = ComputedCharTable();
  std::size_t differing = 0;
  for (std::size_t c = 0; c < computed->size(); ++c) differing += CharTable()[c] != (*computed)[c];
  EXPECT_EQ(differing, 0u);
}
