// Where words occur: every occurrence the count counts, with its line and the
// text either side, against a plain model and on real texts.
#include <algorithm>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "count/concordance.h"
#include "count/contextformats.h"
#include "count/textio.h"
#include "countfile.h"
#include "cp.h"
#include "files.h"
#include "fuzz/model.h"

namespace {

// Flattens found lines into model occurrences so they compare field by field with the plain model.
// The sought index picks the word from the list as SoughtWords holds it, not as written. Left,
// word and right are copied into strings so that each occurrence outlives `lines`.
std::vector<model::Occurrence> Found(const ContextLines& lines, const SoughtWords& sought) {
  std::vector<model::Occurrence> found;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    found.push_back({lines[i].line, sought.Words()[lines[i].sought], std::string(lines.Left(i)),
                     std::string(lines.Word(i)), std::string(lines.Right(i))});
  }
  return found;
}

// The occurrences of a text handed over in the pieces `cuts` makes of it.
std::vector<model::Occurrence> FoundInPieces(std::string_view text, const std::vector<std::size_t>& cuts,
                                             const std::vector<std::string>& words, const CountOptions& options,
                                             std::size_t width) {
  // Feeds the text in the pieces the ascending `cuts` make, collecting after each piece whatever
  // is complete so far. With cuts {2, 4} a six-byte text goes in as bytes 0–1, 2–3 and 4–5. A cut
  // at 0 or at text.size() makes an empty piece, which must change nothing.
  const SoughtWords sought(words);
  ContextFinder finder(sought, options, width);
  ContextLines lines;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    finder.Feed(text.substr(from, cut - from));
    lines.Append(finder.TakeFound());
    from = cut;
  }
  // The last piece runs from the last cut to the end. Finish comes before the final TakeFound so
  // that occurrences still waiting for their right context at the end are handed over too.
  finder.Feed(text.substr(from));
  finder.Finish();
  lines.Append(finder.TakeFound());
  return Found(lines, sought);
}

// One check against the model: text, words sought, count options, and the context width in
// characters on either side.
struct Case {
  const char* name;
  std::string text;  // UTF-8, used as Windows-1251
  std::vector<std::string> words;
  CountOptions options;
  std::size_t width;
};

}  // namespace

TEST(Concordance, FindsEachOccurrenceWithItsLineAndTheTextEitherSide) {
  const std::string text = W("Стол стоял.\r\nНа столе — СТОЛ\rи стол\n\nстол-стул.\n\rстол");
  const SoughtWords sought({W("стол")});
  ContextLines lines;
  // Empty options and a width of 8 characters. Every batch the finder hands over is moved onto the
  // end of `lines`.
  FindContexts(MemoryText(text), sought, {}, 8, [&](ContextLines&& found) { lines.Append(std::move(found)); });
  // CR LF, a lone CR and a lone LF each end a line; LF CR ends two.
  const std::vector<model::Occurrence> expected = {
      {1, W("стол"), "", W("Стол"), W(" стоял.\n")},
      {2, W("стол"), W("столе — "), W("СТОЛ"), W("\nи стол\n")},
      {3, W("стол"), W(" СТОЛ\nи "), W("стол"), W("\n\nстол-с")},
      {5, W("стол"), W("и стол\n\n"), W("стол"), W("-стул.\n\n")},
      {7, W("стол"), W("-стул.\n\n"), W("стол"), ""},
  };
  // Contexts hold each line end as a single "\n", whatever its kind: the CR LF after "стоял."
  // shows as one "\n". A context is cut short only by the start or end of the text, as the empty
  // left of the first and the empty right of the last show.
  EXPECT_EQ(Found(lines, sought), expected);
  // ContextUtf8 shows each "\n" of a context as U+21B5, so the left of the fourth occurrence, "и
  // стол\n\n", comes out as two arrows.
  EXPECT_EQ(ContextUtf8(lines.Left(3)), "и стол\u21B5\u21B5");
}

// The model decides what each case should find, and the finder must agree whether the text comes
// whole, cut once at any byte, or one byte at a time.
TEST(Concordance, FindsWhatTheCountCountsInPiecesCutAnywhere) {
  const Case cases[] = {
      {"case and ё as written", "Ёлка ёлка ЕЛКА ёЛкА", {W("ёлка")}, {}, 5},
      {"ё as е on request", "Ёлка ёлка ЕЛКА елка", {W("елка")}, {.YoAsE = true}, 5},
      {"soft hyphens inside a word", "пере\xC2\xADнос перенос \xC2\xAD перенос\xC2\xAD", {W("перенос")}, {}, 6},
      {"rare letters", "Київ і київ, Ґанок", {W("київ"), W("ґанок")}, {}, 4},
      {"only the chosen letters", "word слово wordслово", {W("word")}, {.Lang = lnEnglish}, 4},
      {"Russian letters only", "word слово wordслово", {W("слово")}, {.Lang = lnRussian}, 4},
      {"tabs and controls shown as blanks", "a\tb\x01" "c b\x7F" "b", {"b"}, {}, 3},
      {"line ends of every kind", "x\r\ny\rx\n\rx\n\nx\r\r\nx", {"x"}, {}, 3},
      {"several words", "one two three two one", {"one", "two"}, {}, 4},
      {"no context", "one two one", {"one"}, {}, 0},
      {"a word longer than a context", std::string(300, 'a') + " b " + std::string(300, 'a'), {std::string(300, 'a')},
       {}, 10},
      // Once longer than any word sought, a word is let go; soft hyphens may
      // still make a longer run of letters a word sought.
      {"words longer than any sought", "abc ab\nabab a\xC2\xAD\xC2\xAD\xC2\xAD" "b ab\xC2\xAD abcd", {"ab"}, {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // As the field's comment says, the UTF-8 of a case is turned by W into the Windows-1251 bytes
    // the finder and the model both read.
    const std::string text = W(c.text);
    const std::vector<model::Occurrence> expected = model::Occurrences(text, c.options, c.words, c.width);
    // A case that finds nothing would pass every cut trivially, so each must find something.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(FoundInPieces(text, {}, c.words, c.options, c.width), expected);
    // Every single cut from 0 to text.size() inclusive is tried, including an empty first piece
    // and an empty last one.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      ASSERT_EQ(FoundInPieces(text, {cut}, c.words, c.options, c.width), expected) << "cut at " << cut;
    }
    // Cuts 0, 1, … size-1 make an empty first piece and then one byte per piece, splitting every
    // word and every CR LF.
    std::vector<std::size_t> everyByte(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) everyByte[i] = i;
    EXPECT_EQ(FoundInPieces(text, everyByte, c.words, c.options, c.width), expected);
  }
}

// SoughtWord brings a listed word to the form it is matched in: lower case, ё as е only with
// YoAsE, soft hyphens dropped. It gives nullopt for a word of more than one word, one outside the
// chosen language, or one with no letters.
TEST(Concordance, AWordIsSoughtAsTheListHoldsIt) {
  EXPECT_EQ(SoughtWord(W("Стол"), {}), W("стол"));
  EXPECT_EQ(SoughtWord(W("ЕЩЁ"), {.YoAsE = true}), W("еще"));
  EXPECT_EQ(SoughtWord(W("пере\xC2\xADнос"), {}), W("перенос"));
  EXPECT_EQ(SoughtWord("two words", {}), std::nullopt);
  EXPECT_EQ(SoughtWord(W("слово"), {.Lang = lnEnglish}), std::nullopt);
  EXPECT_EQ(SoughtWord("", {}), std::nullopt);
  EXPECT_EQ(SoughtWord("\xAD", {}), std::nullopt);  // a soft hyphen alone is no word
}

// A phrase is found where its words follow one another inside a sentence,
// as phrases are counted: a comma, a dash or a single line break between
// them ends none; . ! ? … and a blank line do. It is shown as written, with
// what lies between its words, and found in pieces cut anywhere.
TEST(Concordance, FindsAPhraseWhereItsWordsFollowOneAnotherInASentence) {
  // A phrase case records only "line:word" per occurrence, so contexts are checked separately
  // against the whole-text run.
  struct PhraseCase {
    const char* name;
    std::string text;  // UTF-8, used as Windows-1251
    std::vector<std::string> sought;
    CountOptions options;
    std::vector<std::string> found;  // "line:word" in the text's order
  };
  const PhraseCase cases[] = {
      {"across a line break", "Жил старый\nкот.", {"старый кот"}, {}, {"1:старый\nкот"}},
      {"not across a sentence's end", "старый. кот старый! кот старый? кот старый… кот", {"старый кот"}, {}, {}},
      {"not across a blank line", "старый\n\nкот старый\r\n \r\nкот старый\r\rкот", {"старый кот"}, {}, {}},
      {"not across another word", "старый рыжий кот", {"старый кот"}, {}, {}},
      {"not across a word too long to be sought", "кот " + std::string(300, 'x') + " кот", {"кот кот"}, {}, {}},
      {"commas and dashes end none", "Старый, КОТ и старый — кот", {"старый кот"}, {},
       {"1:Старый, КОТ", "1:старый — кот"}},
      {"overlapping", "а а а", {"а а"}, {}, {"1:а а", "1:а а"}},
      {"a longer phrase after a false start", "а б а б в", {"а б в"}, {}, {"1:а б в"}},
      {"ё as written", "Ёж ёлка еж елка", {"ёж ёлка"}, {}, {"1:Ёж ёлка"}},
      {"ё as е on request", "Ёж ёлка еж елка", {"еж елка"}, {.YoAsE = true}, {"1:Ёж ёлка", "1:еж елка"}},
      {"words and phrases mixed, in the text's order", "кот\nстарый кот и кот", {"кот", "старый кот"}, {},
       {"1:кот", "2:старый кот", "2:кот", "2:кот"}},
      {"a word found inside a phrase after it", "а б в", {"б", "а б в"}, {}, {"1:а б в", "1:б"}},
  };
  // Each case runs at widths 4 and 0, whole and in pieces. What is found must not depend on the
  // width or on where the text is cut.
  for (const PhraseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = W(c.text);
    std::vector<std::string> sought, expected;
    for (const std::string& s : c.sought) sought.push_back(W(s));
    for (const std::string& f : c.found) expected.push_back(W(f));
    // Reduces each occurrence to "line:word", the word as written in the text, with whatever lies
    // between the words of a phrase.
    const auto lines = [&](const std::vector<std::size_t>& cuts, std::size_t width) {
      std::vector<std::string> found;
      for (const model::Occurrence& o : FoundInPieces(text, cuts, sought, c.options, width)) {
        found.push_back(std::to_string(o.line) + ":" + o.word);
      }
      return found;
    };
    // The whole-text run at width 4 is the reference for cuts, comparing contexts as well as lines
    // and words.
    const std::vector<model::Occurrence> whole = FoundInPieces(text, {}, sought, c.options, 4);
    EXPECT_EQ(lines({}, 4), expected);
    EXPECT_EQ(lines({}, 0), expected);
    // For example, "а а а" sought as "а а" yields two overlapping occurrences at offsets 0 and 2,
    // and every cut must still give both.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      ASSERT_EQ(FoundInPieces(text, {cut}, sought, c.options, 4), whole) << "cut at " << cut;
    }
    std::vector<std::size_t> everyByte(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) everyByte[i] = i;
    EXPECT_EQ(FoundInPieces(text, everyByte, sought, c.options, 4), whole);
    // Width 0 with one byte per piece must still find the same phrases in the same order.
    EXPECT_EQ(lines(everyByte, 0), expected);
  }
  // The contexts lie before its first word and after its last.
  const std::vector<model::Occurrence> found = FoundInPieces(W("а старый, кот б"), {}, {W("старый кот")}, {}, 2);
  const std::vector<model::Occurrence> expected = {{1, W("старый кот"), W("а "), W("старый, кот"), W(" б")}};
  EXPECT_EQ(found, expected);
}

// SoughtPhrase trims blanks, joins runs of them into one space and lowers the case, as SoughtWord
// does for each word. A single word is a phrase too. Punctuation, a word outside the language, or
// no word at all gives nullopt.
TEST(Concordance, APhraseIsSoughtAsItsWordsAre) {
  EXPECT_EQ(SoughtPhrase(W(" Старый  КОТ\t"), {}), W("старый кот"));
  EXPECT_EQ(SoughtPhrase(W("ЕЩЁ раз"), {.YoAsE = true}), W("еще раз"));
  EXPECT_EQ(SoughtPhrase(W("стол"), {}), W("стол"));
  EXPECT_EQ(SoughtPhrase(W("старый, кот"), {}), std::nullopt);  // words are parted by blanks
  EXPECT_EQ(SoughtPhrase(W("old кот"), {.Lang = lnRussian}), std::nullopt);
  EXPECT_EQ(SoughtPhrase(" ", {}), std::nullopt);
}

TEST(Concordance, OrdersByPlaceOrByTheWordsEitherSide) {
  const std::string gap = "..........";  // wider than the contexts: each sees only its own words
  // Four "x" are found: after "б", after "в", after "а" and, last, after a run of dots alone.
  // Their right neighbours are Latin "a", "б", "в" and nothing.
  const std::string text = W("б x ") + "a" + gap + W("в x б") + gap + W("а x в") + gap + "x";  // a Latin, а Cyrillic
  const SoughtWords sought({"x"});
  ContextLines lines;
  FindContexts(MemoryText(text), sought, {}, 5, [&](ContextLines&& found) { lines.Append(std::move(found)); });
  // One occurrence for each of the four "x" in the text.
  ASSERT_EQ(lines.size(), 4u);
  // OrderedContexts returns indices into `lines` in the order asked for, leaving `lines` as found.
  const auto order = [&](ContextOrder by) { return OrderedContexts(lines, by, {}); };
  EXPECT_EQ(order(ContextOrder::Place), (std::vector<std::uint32_t>{0, 1, 2, 3}));
  // The first word to the left: б, в, а and none, which comes first.
  EXPECT_EQ(order(ContextOrder::Left1), (std::vector<std::uint32_t>{3, 2, 0, 1}));
  // To the right: a (Latin before Cyrillic), б, в and none.
  EXPECT_EQ(order(ContextOrder::Right1), (std::vector<std::uint32_t>{3, 0, 1, 2}));
  // No second word anywhere: by place.
  EXPECT_EQ(order(ContextOrder::Left2), (std::vector<std::uint32_t>{0, 1, 2, 3}));
}

// One line at line number 12 is written in each format, with a width of 16.
TEST(Concordance, WritesLinesForAShellAndOtherPrograms) {
  ContextLines lines;
  lines.Add({12, 0, 0}, W("на \"столе\"\n"), W("Стол"), W(" и\tстул"));
  const std::string file = "a.txt";
  const auto written = [&](ContextFormat format, const std::string* named) {
    std::string out;
    AppendContextLine(out, lines, 0, format, 16, named);
    return out;
  };
  // Text is "line:left TAB word TAB right", with the line break in the left context shown as
  // U+21B5.
  EXPECT_EQ(written(ContextFormat::Text, nullptr), "12:на \"столе\"\u21B5\tСтол\t и\tстул\n");
  EXPECT_EQ(written(ContextFormat::Text, &file), "a.txt:12:на \"столе\"\u21B5\tСтол\t и\tстул\n");
  EXPECT_EQ(written(ContextFormat::Tsv, &file), "a.txt\t12\tна \"столе\"\u21B5\tСтол\t и\tстул\n");
  EXPECT_EQ(written(ContextFormat::Json, &file),
            "{\"file\": \"a.txt\", \"line\": 12, \"left\": \"на \\\"столе\\\"\u21B5\", \"word\": \"Стол\", "
            "\"right\": \" и\\u0009стул\"}");
  // Aligned writes the line number in a column of seven, then pads the left context on the left so
  // that the words line up, and leaves the right context as it is.
  EXPECT_EQ(written(ContextFormat::Aligned, nullptr), "     12       на \"столе\"\u21B5  Стол   и\tстул\n");
}

// The lines are written batch by batch as they are found, so that nothing is
// held but a batch: the writer hands on pieces no bigger than a piece of the
// text makes, together what one string of every line would be.
TEST(Concordance, WritesTheLinesOfEachBatchAsTheyAreFound) {
  std::string text;
  // 2000 lines of "the cat\n" make 16000 bytes and 2000 occurrences of "the".
  for (int i = 0; i < 2000; ++i) text += "the cat\n";
  const SoughtWords sought({"the"});
  // A text handed over in 800-byte pieces, so lines arrive in many small batches.
  const Text inPieces = [&](const PieceSink& sink) {
    for (std::size_t from = 0; from < text.size(); from += 800) sink(std::string_view(text).substr(from, 800));
    return TextRead{};
  };
  ContextLines all;
  // Everything collected first, then written in one go, is the reference output for each format.
  FindContexts(MemoryText(text), sought, {}, 5, [&](ContextLines&& found) { all.Append(std::move(found)); });
  for (ContextFormat format : {ContextFormat::Text, ContextFormat::Tsv, ContextFormat::Json}) {
    std::string whole;
    ContextWriter once(format, 5, [&](std::string_view bytes) { whole += bytes; });
    once.Write(all);
    once.Finish();
    std::string joined;
    std::size_t largest = 0;
    ContextWriter writer(format, 5, [&](std::string_view bytes) {
      joined += bytes;
      largest = std::max(largest, bytes.size());
    });
    // Each batch is written as soon as it is found; no batch is kept after it is written.
    FindContexts(inPieces, sought, {}, 5, [&](ContextLines&& found) { writer.Write(found); });
    writer.Finish();
    EXPECT_TRUE(joined == whole);
    // Every chunk handed to the output must stay under a tenth of the whole. This shows that
    // output is made per batch rather than built up and passed on at the end.
    EXPECT_LT(largest, whole.size() / 10);
    EXPECT_TRUE(writer.Found());
  }
  std::string none;
  // Even with no lines at all, Finish writes an empty JSON array, and Found stays false.
  ContextWriter json(ContextFormat::Json, 5, [&](std::string_view bytes) { none += bytes; });
  json.Finish();
  EXPECT_EQ(none, "[]\n");
  EXPECT_FALSE(json.Found());
}

// Every word of the 200 most frequent of real texts is found exactly as
// often as it is counted, each occurrence that word on its right line.
TEST(Concordance, EveryFrequentWordOfARealTextIsFoundAsOftenAsCounted) {
  TempDir dir;
  std::string russian;
  // The Russian fortunes are read only if present. The .dat index files are left out and the rest
  // sorted, so the text is the same on every run.
  const std::filesystem::path fortunes = "/usr/share/games/fortunes/ru";
  if (std::filesystem::exists(fortunes)) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(fortunes)) {
      if (entry.is_regular_file() && entry.path().extension() != ".dat") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) russian += ReadBytes(file.string());
  }
  std::string english;
  for (const char* license : {"GPL-3", "Apache-2.0", "Artistic", "MPL-2.0"}) {
    english += ReadBytes(std::string("/usr/share/common-licenses/") + license);
  }
  // The licence texts are required; only a missing Russian text skips the test.
  ASSERT_GT(english.size(), 10000u);
  if (russian.empty()) GTEST_SKIP() << "fortunes-ru is not installed";
  WriteBytes(dir / "ru.txt", russian);
  // The same Russian text is written a second time, converted by W into Windows-1251, so both
  // encodings are read.
  WriteBytes(dir / "ru-1251.txt", W(russian));
  WriteBytes(dir / "en.txt", english);
  for (const char* name : {"ru.txt", "ru-1251.txt", "en.txt"}) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    // Min 0 and Max 0 with sorting by count, so the report's first words are the most frequent
    // ones.
    const CountOptions options{.Min = 0, .Max = 0, .Sort = soCount};
    const std::optional<CountReport> report = CountFile(path, options, 1);
    ASSERT_TRUE(report);
    std::vector<std::string> words;
    for (std::size_t i = 0; i < std::min<std::size_t>(200, report->Words.size()); ++i) {
      words.emplace_back(report->Words.Word(i));
    }
    const SoughtWords sought(words);
    std::vector<std::uint64_t> found(words.size());
    // The file is decoded as the finder reads it, so that an occurrence's `at` is a byte offset
    // into this same string.
    const std::string text = DecodeText(ReadBytes(path), {});
    bool allRight = true;
    std::uint64_t line = 1;
    std::size_t lineAt = 0;
    FindContexts(FileText(path), sought, options, 40, [&](ContextLines&& lines) {
      for (std::size_t i = 0; i < lines.size(); ++i) {
        ++found[lines[i].sought];
        std::string small;
        AppendSmallWord(small, lines.Word(i), false);
        for (; lineAt < lines[i].at; ++lineAt) {
          line += text[lineAt] == '\r' || (text[lineAt] == '\n' && (lineAt == 0 || text[lineAt - 1] != '\r'));
        }
        // Each occurrence must lower to its sought word, lie on the recounted line, and match the
        // decoded text byte for byte at `at`.
        allRight = allRight && small == words[lines[i].sought] && lines[i].line == line &&
                   text.compare(lines[i].at, lines.Word(i).size(), lines.Word(i)) == 0;
      }
    });
    EXPECT_TRUE(allRight);
    // Per word, the occurrences found must equal the count the report gives.
    for (std::size_t i = 0; i < words.size(); ++i) ASSERT_EQ(found[i], report->Words.Count(i)) << i;
  }
}

namespace {

// A case giving the raw bytes of a file, how they are to be read, and the first occurrence as it
// is written in them.
struct WrittenCase {
  const char* name;
  std::string bytes;
  TextEncoding encoding;
  std::string word;   // sought, small, UTF-8
  std::size_t width;
  std::string left, found, right;  // the first occurrence as written, UTF-8
};

// What one run finds: the occurrences as read, their places, and the first occurrence in its
// written form.
struct WrittenFound {
  std::vector<model::Occurrence> read;  // as the count reads the text
  std::vector<ContextLines::Place> places;
  std::string left, word, right;        // the first as written
};

// Collects every batch, then keeps the places for comparison and the written left, word and right
// of the first occurrence, if there is one.
WrittenFound FindWritten(const WrittenText& text, const SoughtWords& sought, std::size_t width) {
  ContextLines lines;
  FindContexts(text, sought, {}, width, [&](ContextLines&& found) { lines.Append(std::move(found)); });
  WrittenFound found{Found(lines, sought), {}, {}, {}, {}};
  for (std::size_t i = 0; i < lines.size(); ++i) found.places.push_back(lines[i]);
  if (!lines.empty()) {
    found.left = lines.WrittenLeft(0);
    found.word = lines.WrittenWord(0);
    found.right = lines.WrittenRight(0);
  }
  return found;
}

}  // namespace

// Contexts show the text's characters as written, whatever the code page
// lacks; what is found, and where, is what the count reads.
TEST(Concordance, ContextsShowTheTextAsItIsWritten) {
  // A default TextEncoding leaves the encoding to be guessed from the bytes.
  const TextEncoding utf8{TextEncoding::Utf8, {}}, cp1251{TextEncoding::Cp1251, {}}, guessed{};
  const TextEncoding utf16le{TextEncoding::Utf16LE, {}}, utf16be{TextEncoding::Utf16BE, {}};
  const std::vector<WrittenCase> cases = {
      {"stress mark", "он сказа\u0301л ей", utf8, "сказал", 6, "он ", "сказа\u0301л", " ей"},
      {"stress mark in the context", "ска\u0301зка и сказал и\u0301х", utf8, "сказал", 7, "а\u0301зка и ", "сказал",
       " и\u0301х"},
      {"e with acute", "un caf\u00E9 noir", utf8, "cafe", 3, "un ", "caf\u00E9", " no"},
      {"e and a combining acute", "un cafe\u0301 noir", utf8, "cafe", 3, "un ", "cafe\u0301", " no"},
      {"marks take no width", "xa\u0301b\u0301 cafe b\u0301c\u0301d", utf8, "cafe", 3, "a\u0301b\u0301 ", "cafe",
       " b\u0301c\u0301"},
      {"Greek and Chinese", "\u03BA\u03B1\u03C6\u03AD\u03C2 \u6771\u4EAC \u0441\u043B\u043E\u0432\u043E "
                            "\u6771\u4EAC \u03BA\u03B1\u03C6\u03AD\u03C2",
       utf8, "слово", 6, "\u03AD\u03C2 \u6771\u4EAC ", "\u0441\u043B\u043E\u0432\u043E", " \u6771\u4EAC \u03BA\u03B1"},
      {"emoji", "\U0001F600 слово \U0001F44D\U0001F3FD", utf8, "слово", 3, "\U0001F600 ", "слово",
       " \U0001F44D\U0001F3FD"},
      {"soft hyphen", "и сло\u00ADво\r\nи", utf8, "слово", 3, "и ", "сло\u00ADво", "\u21B5и"},
      {"tab and line breaks", "a\r\n\tслово\x01\rb", utf8, "слово", 4, "a\u21B5 ", "слово", " \u21B5b"},
      {"broken UTF-8", "\xC3(слово\xE2\x82", utf8, "слово", 4, "\uFFFD(", "слово", "\uFFFD"},
      {"Windows-1251", W("Он сказал: «слово»\tи"), cp1251, "слово", 4, "л: «", "слово", "» и"},
      {"Windows-1251 guessed", W("ёж, слово\r\n") + "\x98", guessed, "слово", 4, "ёж, ", "слово", "\u21B5\u0098"},
      {"plain start, then UTF-8", std::string(3000, 'a') + " the \u00E9t\u00E9 the", guessed, "the", 4, "aaa ",
       "the", " \u00E9t\u00E9"},
      {"ends at a NUL", std::string("the end\0 the", 12), utf8, "the", 5, "", "the", " end"},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFслово", guessed, "слово", 3, "", "слово", ""},
      {"UTF-16LE with a byte-order mark", Utf16(u"\uFEFFсказа\u0301л \u6771\u4EAC\U0001F600 x", false), guessed,
       "сказал", 4, "", "сказа\u0301л", " \u6771\u4EAC\U0001F600"},
      {"UTF-16BE", Utf16(u"ай caf\u00E9 \u03B1\u03B2\r\nq", true), utf16be, "cafe", 5, "ай ", "caf\u00E9",
       " \u03B1\u03B2\u21B5q"},
      {"UTF-16 lone surrogate", Utf16(std::u16string{0xD800} + u" слово", false), utf16le, "слово", 3, "\uFFFD ",
       "слово", ""},
      {"UTF-16 ends at a NUL", Utf16(std::u16string(u"the\0 end", 8), false), utf16le, "the", 3, "", "the", ""},
  };
  for (const WrittenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The sought word is converted by W, as in the other tests, because the count reads
    // Windows-1251.
    const SoughtWords sought({W(c.word)});
    // The reference run feeds the decoded text in one piece, cut at its first NUL if there is one.
    // This is why "the end\0 the" finds only the first "the", with " end" as its right context.
    const std::string decoded = DecodeText(c.bytes, c.encoding);
    const WrittenFound asRead = FindWritten(
        [&](const WrittenPieceSink& sink) {
          sink({std::string_view(decoded).substr(0, decoded.find('\0')), {}, nullptr, TextEncoding::Auto});
          return TextRead{};
        },
        sought, c.width);
    // Pieces of 1, 2 and 5 bytes split multibyte characters and UTF-16 units. A piece one byte
    // longer than the text hands it over whole.
    for (std::size_t pieceSize : {std::size_t{1}, std::size_t{2}, std::size_t{5}, c.bytes.size() + 1}) {
      SCOPED_TRACE(pieceSize);
      const WrittenFound found = FindWritten(WrittenMemoryText(c.bytes, c.encoding, pieceSize), sought, c.width);
      EXPECT_EQ(found.read, asRead.read);
      ASSERT_EQ(found.places.size(), asRead.places.size());
      for (std::size_t i = 0; i < found.places.size(); ++i) {
        EXPECT_EQ(found.places[i].line, asRead.places[i].line);
        EXPECT_EQ(found.places[i].at, asRead.places[i].at);
      }
      // Checked before the first occurrence's written forms are compared, since those stay empty
      // when nothing is found.
      ASSERT_FALSE(found.places.empty());
      EXPECT_EQ(found.left, c.left);
      EXPECT_EQ(found.word, c.found);
      EXPECT_EQ(found.right, c.right);
    }
  }
}
