// Texts compared: folders, a column a file, keywords.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "cli/filestocount.h"
#include "count/filetallies.h"
#include "count/folderfiles.h"
#include "count/inputs.h"
#include "count/keyness.h"
#include "count/savedlist.h"
#include "encoding/codepage.h"
#include "cli_run.h"
#include "failing_calls.h"
#include "files.h"

namespace {

std::string Cp(const std::string& utf8) { return cp1251::FromUtf8(utf8); }

// G2 and the log ratio as worked out by hand from their definitions, to two
// decimals: E1 = c(a+b)/(c+d), E2 = d(a+b)/(c+d), G2 = 2(a ln(a/E1) + b ln(b/E2)),
// log2((a/c)/(b/d)) with a zero count as 0.5.
TEST(Keyness, StatisticsMatchTheirDefinitions) {
  struct Case {
    std::uint64_t a, b, c, d;
    const char *g2, *logRatio;
  };
  const Case cases[] = {
      {10, 2, 1000, 1000, "5.82", "2.32"},
      {0, 30, 5000, 20000, "13.39", "-3.91"},  // only in the reference: its term alone, a negative ratio
      {25, 0, 10000, 10000, "34.66", "5.64"},  // only in the target
      {120, 40, 100000, 200000, "116.16", "2.58"},
      {3, 3, 1000, 1000, "0.00", "0.00"},  // no difference at all
      {1, 0, 50, 1000000, "19.81", "15.29"},
      {500, 1500, 1000000, 1000000, "523.25", "-1.58"},
      {7, 1, 100, 250, "12.18", "4.13"},
  };
  for (const Case& c : cases) {
    WordFrequencies target, reference;
    target.Add("w", c.a);
    target.AddUnlisted(c.c - c.a);
    reference.Add("w", c.b);
    reference.AddUnlisted(c.d - c.b);
    const std::vector<Keyword> keywords = Keywords(target, reference, {.minG2 = 0, .top = {}});
    ASSERT_EQ(keywords.size(), 1u);
    const std::string tsv = FormattedKeywords(keywords, ListFormat::Tsv, c.c, c.d);
    const std::string line = tsv.substr(tsv.find('\n') + 1);
    char perMillion[32], refPerMillion[32];
    std::snprintf(perMillion, sizeof perMillion, "%.2f", c.a * 1e6 / c.c);
    std::snprintf(refPerMillion, sizeof refPerMillion, "%.2f", c.b * 1e6 / c.d);
    EXPECT_EQ(line, "w\t" + std::to_string(c.a) + "\t" + std::to_string(c.b) + "\t" + perMillion + "\t" +
                        refPerMillion + "\t" + c.g2 + "\t" + c.logRatio + "\n")
        << c.a << " " << c.b << " " << c.c << " " << c.d;
  }
}

// A count on several threads hands on its list without lookup: taken as it
// is, its words are still found, longer ones than a slot holds too.
TEST(Keyness, FrequenciesTakeACountsListAsItIs) {
  const std::string longWord = Cp("достопримечательность");  // 21 letters
  WordList list;
  for (const std::string& word : {Cp("кот"), Cp("пёс"), longWord}) list.Add(word, 0);
  list.DropLookup();
  const WordFrequencies target(std::move(list), {3, 2, 1}, 10);
  EXPECT_EQ(target.CountOf(Cp("пёс")), 2u);
  EXPECT_EQ(target.CountOf(longWord), 1u);
  EXPECT_FALSE(target.Lists(Cp("мышь")));
  WordFrequencies reference;
  reference.Add(Cp("пёс"), 8);
  reference.Add(Cp("мышь"), 2);
  std::set<std::string> listed;
  for (const Keyword& k : Keywords(target, reference, {.minG2 = 0, .top = {}})) {
    listed.insert(cp1251::ToUtf8(k.word) + " " + std::to_string(k.count) + "/" + std::to_string(k.refCount));
  }
  EXPECT_EQ(listed, (std::set<std::string>{"достопримечательность 1/0", "кот 3/0", "мышь 0/2", "пёс 2/8"}));
}

// Ordered by G2, words below the threshold left out, the length and repeat
// limits taken to the target's count once G2 is known, then --top.
TEST(Keyness, KeywordsAreOrderedAndLimited) {
  WordFrequencies target, reference;
  for (const auto& [word, a, b] : {std::tuple{"alpha", 50, 5}, {"be", 40, 40}, {"gamma", 2, 60}, {"delta", 30, 2}}) {
    target.Add(word, a);
    reference.Add(word, b);
  }
  reference.Add("omega", 40);  // the reference's own
  target.AddUnlisted(1000);
  reference.AddUnlisted(1000);
  const auto words = [](const std::vector<Keyword>& keywords) {
    std::string out;
    for (const Keyword& keyword : keywords) out += keyword.word + (keyword.logRatio < 0 ? "- " : "+ ");
    return out;
  };
  EXPECT_EQ(words(Keywords(target, reference, {})), "gamma- omega- alpha+ delta+ ");
  EXPECT_EQ(words(Keywords(target, reference, {.minG2 = 0, .top = {}})), "gamma- omega- alpha+ delta+ be+ ");
  EXPECT_EQ(words(Keywords(target, reference, {.minG2 = 50, .top = {}})), "gamma- omega- ");
  EXPECT_EQ(words(Keywords(target, reference, {.Repeat = 2, .top = {}})), "alpha+ delta+ ");  // more than twice in the target
  EXPECT_EQ(words(Keywords(target, reference, {.Min = 4, .Max = 6, .top = {}})), "gamma- omega- alpha+ delta+ ");
  EXPECT_EQ(words(Keywords(target, reference, {.Min = 0, .Max = 5, .top = {}})), "");
  EXPECT_EQ(words(Keywords(target, reference, {.top = 1})), "gamma- ");
}

// A list written by the counter is read back to the counts it holds, out of
// the total it gives (JSON) or the sum of its counts.
TEST(SavedList, ReadsWhatTheCounterWrites) {
  CountReport report;
  report.Words.Append(Cp("ёж"), 3);
  report.Words.Append("comma,quote\"", 2);
  report.Words.Append(Cp("еж"), 1);
  report.TotalWords = 10;
  report.ShownCount = 3;
  struct Case {
    ListFormat format;
    std::uint64_t total;
  };
  for (const Case& c : {Case{ListFormat::Tsv, 6}, {ListFormat::Csv, 6}, {ListFormat::Json, 10}}) {
    const std::string written = FormattedList(report, c.format, ReportEncoding::Utf8);
    const std::optional<WordFrequencies> read = ParseSavedList(written, false);
    ASSERT_TRUE(read) << written;
    EXPECT_EQ(read->Total(), c.total) << written;
    EXPECT_EQ(read->CountOf(Cp("ёж")), 3u) << written;
    EXPECT_EQ(read->CountOf(Cp("еж")), 1u) << written;
    const std::optional<WordFrequencies> folded = ParseSavedList(written, true);
    EXPECT_EQ(folded->CountOf(Cp("еж")), 4u) << written;  // ё as е
  }
  EXPECT_EQ(ParseSavedList("word\tcount\tfiles\ta.txt\nкот\t3\t1\t3\n", false)->CountOf(Cp("кот")), 3u);
  for (const char* text : {"", "The cat\tsat on the mat.\n", "word\t12\nand then some prose\n", "кот\t3x\n"}) {
    EXPECT_FALSE(ParseSavedList(text, false)) << text;
  }
}

class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "texts/b/c");
    WriteBytes(dir_ / "texts/b/c/deep.txt", "cat dog");
    WriteBytes(dir_ / "texts/b.txt", "dog");
    WriteBytes(dir_ / "texts/a.txt", "cat cat bird");
    WriteBytes(dir_ / "texts/empty.txt", "");
    WriteBytes(dir_ / "texts/image.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    WriteBytes(dir_ / "texts/utf16.txt", std::string("\xFF\xFE" "c\0a\0t\0", 8));  // NULs, but a text
    WriteBytes(dir_ / "outside.txt", "secret");
    std::filesystem::create_symlink(dir_ / "outside.txt", dir_ / "texts/link-out.txt");
    std::filesystem::create_directory_symlink(dir_.path(), dir_ / "texts/b/loop");
  }
  TempDir dir_;
};

// Nested folders in path order; a link out of the folder and a link to a
// folder are not followed; a file of no text is told of and left out; the
// same whether one thread or several look at the files.
TEST_F(Folders, AreOpenedIntoTheirTextFiles) {
  for (unsigned jobs : {1u, 3u}) {
    const ExpandedInputs inputs = ExpandInputs({dir_ / "texts", dir_ / "outside.txt"}, jobs);
    EXPECT_EQ(inputs.Names(), (std::vector<std::string>{"a.txt", "b.txt", "b/c/deep.txt", "empty.txt", "utf16.txt",
                                                         dir_ / "outside.txt"}));
    EXPECT_EQ(inputs.Paths().front(), dir_ / "texts/a.txt");
    EXPECT_EQ(inputs.notText, std::vector<std::string>{dir_ / "texts/image.png"});
    EXPECT_TRUE(inputs.unreadable.empty());
  }
}

int NoReadingB(const char* path, int flags, mode_t mode) {
  if (std::string_view(path).ends_with("/b.txt")) {
    errno = EACCES;
    return -1;
  }
  return RealCalls().open(path, flags, mode);
}

// A file of a folder that cannot be read is named with the system's reason,
// and the others are counted.
TEST_F(Folders, AFileThatCannotBeReadIsNamedAndLeftOut) {
  SimulatedCalls simulated;
  Calls().open = NoReadingB;
  for (unsigned jobs : {1u, 3u}) {
    const ExpandedInputs inputs = ExpandInputs({dir_ / "texts"}, jobs);
    ASSERT_EQ(inputs.unreadable.size(), 1u);
    EXPECT_EQ(std::string(inputs.unreadable[0].what()), "Cannot open file " + (dir_ / "texts/b.txt") +
                                                            ": Permission denied");
    EXPECT_EQ(inputs.Names(), (std::vector<std::string>{"a.txt", "b/c/deep.txt", "empty.txt", "utf16.txt"}));
  }
}

// A count's list as "word count" lines, in its order.
std::vector<std::string> Listed(const std::optional<CountedText>& counted) {
  std::vector<std::string> words;
  if (!counted) return words;
  const WordTally& tally = counted->tally;
  for (std::size_t i = 0; i < tally.Words().size(); ++i) {
    words.push_back(std::string(tally.Words()[i]) + " " + std::to_string(tally.WordCounts()[i]));
  }
  return words;
}

// Each file's counts of each word, the columns of a count.
std::vector<std::vector<std::uint64_t>> Columns(const FilesCounted& counted) {
  std::vector<std::vector<std::uint64_t>> rows;
  if (!counted.counted) return rows;
  const WordTally& tally = counted.counted->tally;
  for (std::size_t i = 0; i < tally.Words().size(); ++i) rows.push_back(counted.perFile.Row(tally.Words()[i]));
  return rows;
}

// Reads of at most 5 bytes: a file's start comes in several.
ssize_t TricklingPread(int fd, void* buffer, std::size_t size, off_t at) {
  return RealCalls().pread(fd, buffer, std::min<std::size_t>(size, 5), at);
}

// Many files counted by several threads, each taking runs of them: the list,
// its order, the totals and what the reading found are those of the files
// read in turn by one thread, for any number of threads, whether the list
// keeps its order of first appearance or is sorted by count.
TEST_F(Folders, ManyFilesCountAsReadInTurnByOneThread) {
  std::filesystem::create_directories(dir_ / "many");
  const std::string contents[] = {
      "cat dog", "", "mouse ca", "t bird cat", std::string("dog\0 after the end", 19), " \n ", "Ёж ёж",
      "emu emu emu", "dog", "mu\xC3\xA9 caf\xC3\xA9 \xFF broken", "plain again", "zebra",
  };
  std::vector<std::string> files;
  for (int i = 0; i < 150; ++i) {
    files.push_back(dir_ / ("many/" + std::to_string(1000 + i)));
    WriteBytes(files.back(), contents[(i * 7) % std::size(contents)] + (i % 5 == 0 ? " word" + std::to_string(i) : ""));
  }
  for (const int sort : {soNone, soCount}) {
    const CountOptions options{.Sort = sort};
    const std::optional<CountedText> inTurn = TallyText(JoinedInputs(files), options);
    ASSERT_TRUE(inTurn);
    for (unsigned jobs : {2u, 3u, 7u}) {
      const std::optional<CountedText> counted = Tally(CountSource::Files(files), options, {.jobs = jobs});
      ASSERT_TRUE(counted) << jobs;
      std::vector<std::string> listed = Listed(counted), expected = Listed(inTurn);
      if (sort == soCount) {
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
      }
      EXPECT_EQ(listed, expected) << sort << " " << jobs;
      EXPECT_EQ(counted->tally.TotalWords(), inTurn->tally.TotalWords()) << jobs;
      EXPECT_EQ(counted->tally.TextLength(), inTurn->tally.TextLength()) << jobs;
      EXPECT_EQ(counted->read.report, inTurn->read.report) << jobs;
      EXPECT_EQ(counted->read.encoding.kind, inTurn->read.encoding.kind) << jobs;
      EXPECT_EQ(counted->read.broken, inTurn->read.broken) << jobs;
    }
  }
}

// A folder's files looked at by the count as it first reads them: the list,
// the columns and the files left out are those of the files looked at when
// the folder is opened, for any number of threads, whether the system opens
// a file at all or hands its start over a few bytes at a time. A file named,
// though it is no text, is counted as ever.
TEST_F(Folders, LookedAtByTheCountTheyCountAsLookedAtBefore) {
  const std::vector<std::string> inputs = {dir_ / "texts", dir_ / "outside.txt", dir_ / "texts/image.png"};
  struct Case {
    const char* calls;
    int (*open)(const char*, int, mode_t);
    ssize_t (*pread)(int, void*, std::size_t, off_t);
  };
  const Case cases[] = {{"real", RealCalls().open, RealCalls().pread},
                        {"b.txt unopened", NoReadingB, RealCalls().pread},
                        {"trickling", RealCalls().open, TricklingPread}};
  for (const Case& c : cases) {
    SimulatedCalls simulated;
    Calls().open = c.open;
    Calls().pread = c.pread;
    const ExpandedInputs before = ExpandInputs(inputs);
    const FilesCounted expected = TallyFiles(before.Paths(), {}, {.jobs = 1}, true);
    std::vector<std::string> unreadable;
    for (const FileError& error : before.unreadable) unreadable.push_back(error.what());
    const ExpandedInputs all = ExpandInputs(inputs, 1, HeadCheck::ByTheCount);
    for (unsigned jobs : {1u, 2u, 3u}) {
      for (bool perFile : {false, true}) {
        FolderFiles folder(all.InFolder());
        const CountReading reading{.jobs = jobs, .folderFiles = &folder};
        const FilesCounted counted = perFile ? TallyFiles(all.Paths(), {}, reading, true)
                                             : FilesCounted{Tally(CountSource::Files(all.Paths()), {}, reading), {}};
        const std::string where = std::string(c.calls) + ", jobs " + std::to_string(jobs) + ", per file " +
                                  std::to_string(perFile);
        ASSERT_TRUE(counted.counted) << where;
        EXPECT_EQ(Listed(counted.counted), Listed(expected.counted)) << where;
        EXPECT_EQ(counted.counted->tally.TotalWords(), expected.counted->tally.TotalWords()) << where;
        if (perFile) {
          EXPECT_EQ(counted.perFile.Files(), before.files.size()) << where;
          EXPECT_EQ(Columns(counted), Columns(expected)) << where;
        }
        EXPECT_EQ(folder.NotTexts(), before.notText) << where;
        std::vector<std::string> left;
        for (const FileError& error : folder.Unreadable()) left.push_back(error.what());
        EXPECT_EQ(left, unreadable) << where;
      }
    }
  }
}

// A folder of one file is counted as a single file is, by several threads
// in parts where it is long enough; its start is looked at first all the
// same, and a file that cannot be read at all is left out and named.
TEST_F(Folders, AFolderOfOneFileIsLookedAtToo) {
  std::filesystem::create_directories(dir_ / "one");
  const std::string text = "cat dog cat bird dog cat";
  struct Case {
    std::string bytes;
    std::vector<std::string> listed, notText, unreadable;
    bool failingReads = false;
  };
  const Case cases[] = {
      {text, {"cat 3", "dog 2", "bird 1"}, {}, {}},
      {text + std::string("\0", 1) + text, {}, {dir_ / "one/file"}, {}},
      {text, {}, {}, {"Cannot read file " + (dir_ / "one/file") + ": Input/output error"}, true},
  };
  for (const Case& c : cases) {
    WriteBytes(dir_ / "one/file", c.bytes);
    for (unsigned jobs : {1u, 2u}) {
      SimulatedCalls simulated;
      if (c.failingReads) Calls().pread = FailingPread;
      const ExpandedInputs all = ExpandInputs({dir_ / "one"}, 1, HeadCheck::ByTheCount);
      FolderFiles folder(all.InFolder());
      const std::optional<CountedText> counted =
          Tally(CountSource::Files(all.Paths()), {},
                {.jobs = jobs, .partSizes = {.leastBytes = 8, .mostWords = 1 << 17}, .folderFiles = &folder});
      EXPECT_EQ(Listed(counted), c.listed) << jobs;
      EXPECT_EQ(folder.NotTexts(), c.notText) << jobs;
      std::vector<std::string> left;
      for (const FileError& error : folder.Unreadable()) left.push_back(error.what());
      EXPECT_EQ(left, c.unreadable) << jobs;
    }
  }
}

// What the counter could not read, told once the count has looked at the
// files: each folder's own failures, then its files', folder after folder,
// as when the folders' files were looked at on opening them.
TEST_F(Folders, WhatCouldNotBeReadIsToldInTheOrderMet) {
  for (const char* folder : {"one", "two"}) {
    std::filesystem::create_directories(dir_ / folder);
    WriteBytes(dir_ / folder + "/a.txt", "cat");
    WriteBytes(dir_ / folder + "/b.txt", "dog");
    std::filesystem::create_symlink("loop", dir_ / folder + "/loop");  // leads to itself
  }
  SimulatedCalls simulated;
  Calls().open = NoReadingB;
  const std::vector<std::string> inputs = {dir_ / "one", dir_ / "outside.txt", dir_ / "two"};
  std::vector<std::string> expected;
  for (const FileError& error : ExpandInputs(inputs).unreadable) expected.push_back(error.what());
  ASSERT_EQ(expected.size(), 4u);
  for (unsigned jobs : {1u, 2u}) {
    FilesToCount files = FilesToCountOf(inputs);
    const std::optional<CountedText> counted =
        Tally(CountSource::Files(files.paths), {}, {.jobs = jobs, .folderFiles = &files.folderFiles});
    EXPECT_EQ(Listed(counted), (std::vector<std::string>{"cat 2", "secret 1"})) << jobs;
    std::vector<std::string> told;
    for (const FileError& error : files.Unreadable()) told.push_back(error.what());
    EXPECT_EQ(told, expected) << jobs;
  }
}

// Counted a file a thread, the files give the list reading them in turn
// gives; each file's column sums to the word's count, and the files column
// counts the files it occurs in.
TEST_F(Folders, PerFileColumnsSumToTheCount) {
  const std::vector<std::string> files = ExpandInputs({dir_ / "texts"}).Paths();
  for (unsigned jobs : {1u, 2u, 7u}) {
    const FilesCounted counted = TallyFiles(files, {}, {.jobs = jobs}, true);
    ASSERT_TRUE(counted.counted);
    const WordTally& tally = counted.counted->tally;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < tally.Words().size(); ++i) {
      const std::string word(tally.Words()[i]);
      words.push_back(word + " " + std::to_string(tally.WordCounts()[i]));
      const std::vector<std::uint64_t> row = counted.perFile.Row(word);
      std::uint64_t sum = 0, in = 0;
      for (std::uint64_t n : row) {
        sum += n;
        in += n > 0;
      }
      EXPECT_EQ(sum, tally.WordCounts()[i]) << word;
      EXPECT_EQ(in, counted.perFile.FilesOf(word)) << word;
    }
    EXPECT_EQ(words, (std::vector<std::string>{"cat 4", "bird 1", "dog 2"})) << jobs;
    EXPECT_EQ(counted.perFile.Row("cat"), (std::vector<std::uint64_t>{2, 0, 1, 0, 1}));
    EXPECT_EQ(tally.TotalWords(), 7u);
    EXPECT_EQ(counted.perFile.FileTotal(0), 3u);
  }
  // The same as the files read in turn into one tally, word for word.
  std::optional<CountedText> inTurn = TallyText(
      [&](const PieceSink& sink) {
        TextRead read;
        for (const std::string& file : files) {
          FileText(file)(sink);
          sink("\n");
        }
        return read;
      },
      {});
  EXPECT_EQ(inTurn->tally.TotalWords(), 7u);
  EXPECT_EQ(inTurn->tally.Words().size(), 3u);
}

// The window keeps each file's counts of a count under every letter and
// makes them again for the options chosen: they must be those of the files
// counted under the options, word for word and file for file, and the
// count in one file must be the row's.
TEST_F(Folders, PerFileCountsRelistedAreThoseCountedUnderTheOptions) {
  std::filesystem::create_directories(dir_ / "mixed/sub");
  WriteBytes(dir_ / "mixed/a.txt", Cp("ещё еще catкот Ёж"));
  WriteBytes(dir_ / "mixed/sub/b.txt", Cp("ЕЩЁ dog ёж ежи catcat"));
  const std::vector<std::string> files = ExpandInputs({dir_ / "mixed"}).Paths();
  const PerFileCounts kept = TallyFiles(files, {}, {.jobs = 1}, true).perFile;
  for (const CountOptions options : {CountOptions{.Lang = lnRussian, .YoAsE = true}, CountOptions{.Lang = lnEnglish},
                                     CountOptions{.Lang = lnBoth, .YoAsE = true}, CountOptions{}}) {
    const FilesCounted counted = TallyFiles(files, options, {.jobs = 2}, true);
    const PerFileCounts relisted = kept.Relisted(options);
    const WordList& words = counted.counted->tally.Words();
    ASSERT_GT(words.size(), 0u);
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string_view word = words[i];
      EXPECT_EQ(relisted.Row(word), counted.perFile.Row(word)) << word << " " << options.Lang;
      EXPECT_EQ(relisted.FilesOf(word), counted.perFile.FilesOf(word)) << word;
      for (std::size_t f = 0; f < files.size(); ++f) EXPECT_EQ(relisted.CountIn(f, word), relisted.Row(word)[f]);
    }
    for (std::size_t f = 0; f < files.size(); ++f) EXPECT_EQ(relisted.FileTotal(f), counted.perFile.FileTotal(f));
  }
  // A lemma's count in a file is its forms'.
  const FormCounts forms = {{Cp("ёж"), 2}, {Cp("ежи"), 1}};
  EXPECT_EQ(kept.Row(Cp("ёж"), &forms), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(kept.CountIn(1, Cp("ёж"), &forms), 2u);
  EXPECT_EQ(kept.CountIn(0, Cp("нет")), 0u);
}

// The counter: a folder's files in columns named from the folder; formats
// that have no columns refused; a file that cannot be read named and the
// status 1, the list being short of it.
TEST_F(Cli, ListsAColumnForEachFile) {
  std::filesystem::create_directories(dir_ / "texts/sub");
  WriteBytes(dir_ / "texts/sub/b.txt", "Кот и пёс");
  WriteBytes(dir_ / "texts/a.txt", "кот, кот");
  const Outcome tsv = Run("-q -f tsv --per-file " + (dir_ / "texts"));
  EXPECT_EQ(tsv.status, 0);
  EXPECT_EQ(tsv.out, "word\tcount\tfiles\ta.txt\tsub/b.txt\nкот\t3\t2\t2\t1\nи\t1\t1\t0\t1\nпёс\t1\t1\t0\t1\n");
  const Outcome json = Run("-q -f json --per-file --top=1 --yo=e " + (dir_ / "texts/a.txt") + " " + (dir_ / "texts"));
  EXPECT_EQ(json.out, "{\"total\": 7, \"shown\": 1, \"files\": [\"" + (dir_ / "texts/a.txt") +
                          "\", \"a.txt\", \"sub/b.txt\"], \"words\": [\n"
                          "  {\"word\": \"кот\", \"count\": 5, \"files\": 3, \"per_file\": [2, 2, 1]}\n]}\n");
  EXPECT_EQ(Run("-f csv --per-file " + (dir_ / "texts")).out, "word,count,files,a.txt,sub/b.txt\r\nкот,3,2,2,1\r\n"
                                                             "и,1,1,0,1\r\nпёс,1,1,0,1\r\n");
  for (const char* format : {"text", "report"}) {
    const Outcome refused = Run(std::string("--per-file -f ") + format + " " + (dir_ / "texts"));
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("--per-file is written as tsv, csv or json"), std::string::npos) << refused.err;
  }
  if (::geteuid() == 0) GTEST_SKIP() << "a file the superuser cannot read is not to be had";
  std::filesystem::permissions(dir_ / "texts/a.txt", std::filesystem::perms::none);
  const Outcome partial = Run("-q -f tsv " + (dir_ / "texts"));
  EXPECT_EQ(partial.status, 1);
  EXPECT_EQ(partial.out, "кот\t1\nи\t1\nпёс\t1\n");
  EXPECT_EQ(partial.err, "tallyvane-count: Cannot open file " + (dir_ / "texts/a.txt") + ": Permission denied\n");
}

// The counter leaves a folder's file that is no text out of the list and of
// the columns, and names it, with one thread or several.
TEST_F(Cli, LeavesAFolderFileOfNoTextOutOfTheColumns) {
  std::filesystem::create_directories(dir_ / "texts");
  WriteBytes(dir_ / "texts/a.txt", "кот, кот");
  WriteBytes(dir_ / "texts/b.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR кот", 23));
  WriteBytes(dir_ / "texts/c.txt", "Кот и пёс");
  for (const char* jobs : {"-j 1 ", "-j 2 "}) {
    const Outcome columns = Run(std::string(jobs) + "-f tsv --per-file " + (dir_ / "texts"));
    EXPECT_EQ(columns.status, 0);
    EXPECT_EQ(columns.out, "word\tcount\tfiles\ta.txt\tc.txt\nкот\t3\t2\t2\t1\nи\t1\t1\t0\t1\nпёс\t1\t1\t0\t1\n");
    EXPECT_EQ(columns.err.substr(0, columns.err.find('\n') + 1),
              "tallyvane-count: " + (dir_ / "texts/b.png") + ": not a text, left out\n");
    const Outcome list = Run(std::string(jobs) + "-f tsv " + (dir_ / "texts"));
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "кот\t3\nи\t1\nпёс\t1\n");
    EXPECT_EQ(list.err.substr(0, list.err.find('\n') + 1),
              "tallyvane-count: " + (dir_ / "texts/b.png") + ": not a text, left out\n");
  }
}

// Keywords against a text, a folder, or the list written of it: a saved
// list gives the figures the text gives.
TEST_F(Cli, ComparesWithAReference) {
  std::filesystem::create_directories(dir_ / "ref");
  std::string target, reference;
  for (int i = 0; i < 40; ++i) target += "кот ловит мышь ";
  for (int i = 0; i < 40; ++i) reference += "пёс ловит мяч и кость ";
  WriteBytes(dir_ / "target.txt", target);
  WriteBytes(dir_ / "ref/one.txt", reference);
  WriteBytes(dir_ / "ref/two.txt", reference);
  const std::string expected =
      "word\tcount\tref_count\tper_million\tref_per_million\tg2\tlog_ratio\n"
      "кот\t40\t0\t333333.33\t0.00\t117.31\t8.06\n"
      "мышь\t40\t0\t333333.33\t0.00\t117.31\t8.06\n"
      "пёс\t0\t80\t0.00\t200000.00\t41.98\t-5.58\n"
      "мяч\t0\t80\t0.00\t200000.00\t41.98\t-5.58\n"
      "и\t0\t80\t0.00\t200000.00\t41.98\t-5.58\n"
      "кость\t0\t80\t0.00\t200000.00\t41.98\t-5.58\n"
      "ловит\t40\t80\t333333.33\t200000.00\t6.52\t0.74\n";
  const Outcome folder = Run("-q -f tsv --keyness=" + (dir_ / "ref") + " " + (dir_ / "target.txt"));
  EXPECT_EQ(folder.status, 0);
  EXPECT_EQ(folder.out, expected);
  for (const char* format : {"tsv", "csv", "json"}) {
    const std::string list = dir_ / (std::string("ref.") + format);
    Run(std::string("-q -f ") + format + " -o " + list + " " + (dir_ / "ref"));
    EXPECT_EQ(Run("-q -f tsv --keyness=" + list + " " + (dir_ / "target.txt")).out, expected) << format;
  }
  // Stop words leave the totals too: without «и», 400 words of reference.
  WriteBytes(dir_ / "stop.txt", "и\n");
  const Outcome stopped =
      Run("-q -f tsv --keyness-min=60 --stop-words=" + (dir_ / "stop.txt") + " --keyness=" + (dir_ / "ref") + " " +
          (dir_ / "target.txt"));
  EXPECT_EQ(stopped.out.substr(stopped.out.find('\n') + 1), "кот\t40\t0\t333333.33\t0.00\t103.94\t7.74\n"
                                                           "мышь\t40\t0\t333333.33\t0.00\t103.94\t7.74\n");
  EXPECT_EQ(Run("-f report --keyness=" + (dir_ / "ref") + " " + (dir_ / "target.txt")).status, 2);
  EXPECT_EQ(Run("--keyness-min=many --keyness=" + (dir_ / "ref") + " " + (dir_ / "target.txt")).status, 2);
}

}  // namespace
