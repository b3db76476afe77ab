// The command-line counter, run as a user would run it.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "cli/shellquote.h"
#include "cli_run.h"
#include "count/report.h"
#include "count/textio.h"
#include "countfile.h"
#include "cp.h"
#include "files.h"

namespace {

// Mixes capital and small Cyrillic, punctuation, a CRLF line break and two English words that
// differ only in case, so each sort, language and length option below gives a different list.
const std::string kText = "Мама мыла раму, мама мыла\r\nраму и Раму. Apple apple!";

}  // namespace

// The expected lists come from the library's own CountText, run in-process. The executable must
// print the same bytes for the text.txt bytes and for their UTF-8 copy in utf8.txt, in both the
// report format and the default format.
TEST_F(Cli, PrintsTheReportInEachOrderAndEncoding) {
  WriteBytes(dir_ / "text.txt", W(kText));
  WriteBytes(dir_ / "utf8.txt", kText);
  // Each case pairs the command-line spelling of the options with the CountOptions it must mean.
  // Members left out keep their defaults, so the first case is a run with no options at all.
  struct Case {
    std::string arguments;
    CountOptions options;
  };
  // "-s 2" must give the same list as soNone. Option values are accepted both as names and as
  // numbers.
  const Case cases[] = {
      {"", {}},
      {"-s alpha", {.Sort = soAlphabet}},
      {"--sort=count --lang ru", {.Lang = lnRussian, .Sort = soCount}},
      {"-s 2 -l en --repeat 1", {.Lang = lnEnglish, .Repeat = 1, .Sort = soNone}},
      {"--min 3 --max=5 -l both", {.Min = 3, .Max = 5}},
  };
  for (const Case& c : cases) {
    // W(kText) is exactly what text.txt holds. One in-process count per case therefore serves as
    // the expected result for both files and both formats.
    const auto expected = CountText(MemoryText(W(kText)), c.options);
    // --format=report: the window's report file, in the text's encoding.
    const Outcome cp = Run("-f report " + c.arguments + " " + (dir_ / "text.txt"));
    // With -f report, standard output gets the report's bytes unchanged. The summary line goes to
    // standard error, ended by a newline.
    EXPECT_EQ(cp.status, 0) << c.arguments;
    EXPECT_EQ(cp.out, expected->Words.FileBytes()) << c.arguments;
    EXPECT_EQ(cp.err, expected->Summary + "\n") << c.arguments;
    const Outcome utf8 = Run("-f report " + c.arguments + " " + (dir_ / "utf8.txt"));
    // Read from UTF-8, the report comes out as the same lines passed through cp1251::ToUtf8. The
    // report follows the text's encoding.
    EXPECT_EQ(utf8.out, cp1251::ToUtf8(expected->Words.FileBytes())) << c.arguments;

    // By default the same lines in UTF-8, ended by LF, whatever the text's encoding.
    std::string plain = cp1251::ToUtf8(expected->Words.FileBytes());
    // The report's lines end in CRLF. Erasing every CR gives the LF-ended lines that the default
    // format prints.
    std::erase(plain, '\r');
    // The default format must not depend on the input: both files must give the same UTF-8 bytes.
    for (const char* file : {"text.txt", "utf8.txt"}) {
      const Outcome list = Run(c.arguments + " " + (dir_ / file));
      EXPECT_EQ(list.out, plain) << c.arguments << " " << file;
      EXPECT_EQ(list.err, expected->Summary + "\n") << c.arguments;
    }
  }
}

TEST_F(Cli, ReadsTheNamedEncodingAndWritesTheReportInUtf8) {
  const std::string utf8 = "Ёж ёж";
  // The word field is 20 characters wide, counted as characters and not bytes: "ёж" takes 4 bytes
  // in UTF-8 but gets 18 spaces. The count is then right-aligned in 5 columns, as "    2", and the
  // line ends in CRLF.
  const std::string report = "ёж" + std::string(18, ' ') + "    2\r\n";
  struct Case {
    std::string arguments;
    std::string input;
    std::string out;
  };
  // The first case names no encoding, so the text must be recognised from its bytes. The UTF-16LE
  // case holds one word, hence the count of 1. The cases with CP1251 show that the report follows
  // the input's encoding unless --report-encoding names another.
  const Case cases[] = {
      {"", utf8, report},  // told apart by the text
      {"-e UTF-8", utf8, report},
      {"--encoding=utf8", "\xEF\xBB\xBF" + utf8, report},
      {"-e UTF-16LE", std::string("\x01\x04\x36\x04", 4), "ёж" + std::string(18, ' ') + "    1\r\n"},
      {"-e koi8-r", "\xB3\xD6 \xA3\xD6", report},
      {"-e CP1251", W(utf8), W(report)},
      {"--report-encoding=cp1251", utf8, W(report)},
      {"-e windows-1251 --report-encoding=UTF-8", W(utf8), report},
  };
  for (const Case& c : cases) {
    // --quiet drops the summary so that only the report reaches standard output. Each case's text
    // arrives on standard input.
    const Outcome outcome = Run("--quiet -f report " + c.arguments, c.input);
    EXPECT_EQ(outcome.status, 0) << c.arguments;
    EXPECT_EQ(outcome.out, c.out) << c.arguments;
  }
  // An unknown encoding name is a usage error: status 2, with the name quoted in the message.
  const Outcome unknown = Run("-e klingon", utf8);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown encoding 'klingon'"), std::string::npos);
}

TEST_F(Cli, WritesTheListInEachFormatWithTopAndStopWords) {
  // "the" 3, "ёж" 2, "и" 2, "cat" 1, "dog" 1: 9 words.
  const std::string text = "The cat, the Ёж and... no: the dog и ёж и";
  // The stop-word file pads, capitalises and CRLF-ends its entries and has a blank line. Entries
  // must be trimmed and matched regardless of case: here "and", "no" and "и" are dropped, and
  // "the" stays.
  WriteBytes(dir_ / "stop.txt", W("  AND \r\nno\n\nИ\n"));
  struct Case {
    std::string arguments, out, summary;
  };
  // The total is always 11, because stop words and filtered words still count toward it. Only the
  // shown number changes. With -s count, equal counts come out in descending alphabetical order:
  // no, dog, cat, and. "--top 0" means no limit, and "--repeat 1" keeps only words seen more than
  // once: the 3, и 2, ёж 2.
  const Case cases[] = {
      {"-f tsv -s count", "the\t3\nи\t2\nёж\t2\nno\t1\ndog\t1\ncat\t1\nand\t1\n", "11, из них показано - 7"},
      {"-f tsv -s count --top 2", "the\t3\nи\t2\n", "11, из них показано - 2"},
      {"-f tsv -s count --top 0", "the\t3\nи\t2\nёж\t2\nno\t1\ndog\t1\ncat\t1\nand\t1\n", "11, из них показано - 7"},
      {"-f TSV -s Count --lang BOTH", "the\t3\nи\t2\nёж\t2\nno\t1\ndog\t1\ncat\t1\nand\t1\n", "11, из них показано - 7"},
      {"--format=tsv --stop-words=" + (dir_ / "stop.txt"), "the\t3\ncat\t1\nёж\t2\ndog\t1\n", "11, из них показано - 4"},
      {"-f tsv --stop-words=en -s alpha --top=3", "cat\t1\ndog\t1\nёж\t2\n", "11, из них показано - 3"},
      {"-f tsv --stop-words=ru --stop-words=en -s alpha --min 1", "cat\t1\ndog\t1\nёж\t2\n", "11, из них показано - 3"},
      {"-f csv -s count --repeat 1", "word,count\r\nthe,3\r\nи,2\r\nёж,2\r\n", "11, из них показано - 3"},
      {"-f json -s count --min 2 --top 2",
       "{\"total\": 11, \"shown\": 2, \"words\": [\n  {\"word\": \"the\", \"count\": 3},\n"
       "  {\"word\": \"dog\", \"count\": 1}\n]}\n",
       "11, из них показано - 2"},
      {"-f json --repeat 5", "{\"total\": 11, \"shown\": 0, \"words\": []}\n", "11, из них показано - 0"},
      {"-f report -s count --top 1", W("the                     3\r\n"), "11, из них показано - 1"},
  };
  for (const Case& c : cases) {
    // The list formats are UTF-8 whatever the text's encoding.
    for (const std::string& input : {text, W(text)}) {
      const Outcome outcome = Run(c.arguments, input);
      EXPECT_EQ(outcome.status, 0) << c.arguments << outcome.err;
      // Only the report follows the input's encoding. Its expected bytes are in the W form, so
      // they are passed through ToUtf8 when the input was UTF-8.
      const bool report = c.arguments.find("report") != std::string::npos;
      EXPECT_EQ(outcome.out, report && input == text ? cp1251::ToUtf8(c.out) : c.out) << c.arguments;
      EXPECT_EQ(outcome.err, "Всего слов - " + c.summary + "\n") << c.arguments;
    }
  }
  // The English list holds the pieces the word rule makes of contractions.
  EXPECT_EQ(Run("-q -f tsv --stop-words=en", "It's what we'll do, don't you? I've, they're, I'm, he'd").out, "don\t1\n");
  // An empty text still gives the other formats an empty list.
  EXPECT_EQ(Run("-f csv", "").out, "word,count\r\n");
  EXPECT_EQ(Run("-f json", "").out, "{\"total\": 0, \"shown\": 0, \"words\": []}\n");
  // A stop-word file that cannot be opened is a failure of the count (status 1) rather than a
  // usage error, and no list is written.
  const Outcome missing = Run("--stop-words=" + (dir_ / "none.txt"), "word");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
}

TEST_F(Cli, CountsSeveralFilesAsOneTextWithoutJoiningWords) {
  // The first file ends inside a word, the second starts with one; each is
  // told apart on its own; the third ends at its NUL.
  WriteBytes(dir_ / "a.txt", W("Мама мыла ра"));
  WriteBytes(dir_ / "b.txt", "му мама");
  WriteBytes(dir_ / "c.txt", std::string("мыла\0 хвост", 16));
  const Outcome outcome =
      Run("-f tsv -s alpha " + (dir_ / "a.txt") + " - " + (dir_ / "b.txt") + " " + (dir_ / "c.txt"), "ра");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "мама\t2\nму\t1\nмыла\t2\nра\t2\n");
  EXPECT_EQ(outcome.err, "Всего слов - 7, из них показано - 4\n");

  // The report is UTF-8 when any file was decoded.
  EXPECT_EQ(Run("-q -f report " + (dir_ / "a.txt") + " " + (dir_ / "b.txt")).out,
            cp1251::ToUtf8(CountText(MemoryText(W("Мама мыла ра\nму мама")), {})->Words.FileBytes()));

  // A file that cannot be read stops the run, and nothing is written.
  const Outcome missing = Run((dir_ / "a.txt") + " " + (dir_ / "missing.txt") + " -o " + (dir_ / "out.txt"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "tallyvane-count: Cannot open file " + (dir_ / "missing.txt") + ": No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.txt"));

  // "-o -" is standard output, not a file named "-".
  EXPECT_EQ(Run("-q -f tsv -o - " + (dir_ / "b.txt"), "", "cd " + dir_.path().string() + " && ").out, "му\t1\nмама\t1\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "-"));
}

TEST_F(Cli, WritesTheListFileQuietly) {
  // -o FILE gets what standard output would.
  const Outcome outcome = Run("-q -s alpha -o " + (dir_ / "list.txt"), "b a b");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out + outcome.err, "");
  EXPECT_EQ(ReadBytes(dir_ / "list.txt"), "a                       1\nb                       2\n");
  Run("-q -s alpha -f report -o " + (dir_ / "report.txt"), "b a b");
  EXPECT_EQ(ReadBytes(dir_ / "report.txt"), "a                       1\r\nb                       2\r\n");
}

TEST_F(Cli, TheDefaultListSuitsShellTools) {
  // Windows-1251 in, UTF-8 lines ended by LF out: awk compares the counts as numbers.
  const std::string text = W("Ёж ёж ёж кот the the cat");
  // The quoted 'EOF' keeps the shell from expanding the text. awk's `$2 > 1` compares the padded
  // count column as a number, so only ёж (3) and the (2) are kept.
  const std::string command = std::string(TALLYVANE_COUNT) + " -q <<'EOF' | awk '$2 > 1' | sort\n" + text + "\nEOF";
  WriteBytes(dir_ / "pipe.sh", command);
  const std::string run = "sh " + (dir_ / "pipe.sh") + " >" + (dir_ / "out");
  // The script's status is that of the last command in the pipeline, sort. The output file is then
  // compared whole.
  ASSERT_EQ(std::system(run.c_str()), 0);
  EXPECT_EQ(ReadBytes(dir_ / "out"), "the                     2\nёж                      3\n");
}

TEST_F(Cli, WritesToStandardOutputByNameSoThatTheShellAppends) {
  WriteBytes(dir_ / "log.txt", "earlier\n");
  WriteBytes(dir_ / "in.txt", "b a");
  const std::string command =
      std::string(TALLYVANE_COUNT) + " -q -s alpha -o /dev/stdout " + (dir_ / "in.txt") + " >>" + (dir_ / "log.txt");
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadBytes(dir_ / "log.txt"), "earlier\na                       1\nb                       1\n");
}

TEST_F(Cli, ReportsAnEmptyTextAndErrors) {
  // An empty text is not an error: status 0, nothing on standard output, and the message on
  // standard error.
  const Outcome empty = Run("", "");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.err, "Файл не содержит текста.\n");
  EXPECT_EQ(Run("-q", "").err, "");  // only errors are printed then

  const Outcome missing = Run(dir_ / "missing.txt");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "tallyvane-count: Cannot open file " + (dir_ / "missing.txt") + ": No such file or directory\n");

  // /dev/zero never ends. The run finishes only because the first NUL ends the text.
  const Outcome device = Run("/dev/zero");  // NUL first: empty at once
  EXPECT_EQ(device.status, 0);
  EXPECT_EQ(device.err, "Файл не содержит текста.\n");
  // Mostly NULs, as UTF-32 is: the user is told why, and names the encoding.
  std::string utf32;
  // Each letter is preceded by three NUL bytes, the big-endian UTF-32 layout. Read without a named
  // encoding, the first NUL ends the text, so the empty message comes before the warning.
  for (const char c : std::string("Hello world")) utf32 += std::string(3, '\0') + c;
  WriteBytes(dir_ / "utf32.txt", utf32);
  const std::string warning = "tallyvane-count: warning: " + (dir_ / "utf32.txt") +
                              ": mostly NUL bytes, and a NUL ends a text; name its encoding, as -e UTF-32\n";
  EXPECT_EQ(Run(dir_ / "utf32.txt").err, "Файл не содержит текста.\n" + warning);
  // Once the encoding is named, the same bytes decode to two words, lowercased as "hello" and
  // "world".
  EXPECT_EQ(Run("-f tsv -e UTF-32BE " + (dir_ / "utf32.txt")).out, "hello\t1\nworld\t1\n");

  // A folder of no text: its file that is not text is named, and left out.
  std::filesystem::create_directory(dir_ / "images");
  // The file's bytes hold NULs within its first 16. Met inside a folder, it is named and skipped,
  // and the run still exits 0 with the empty-text message.
  WriteBytes(dir_ / "images/a.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  const Outcome folder = Run(dir_ / "images");
  EXPECT_EQ(folder.status, 0);
  EXPECT_EQ(folder.err, "tallyvane-count: " + (dir_ / "images/a.png") + ": not a text, left out\n"
                        "Файл не содержит текста.\n");

  // The folder "no" does not exist, so the output file cannot be created: status 1, with the
  // system's reason.
  const Outcome unwritable = Run("-o " + (dir_ / "no/report.txt"), "word");
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err,
            "tallyvane-count: Cannot create file " + (dir_ / "no/report.txt") + ": No such file or directory\n");

  // /dev/full opens but fails every write with ENOSPC. The failure is reported as a write error
  // with status 1.
  const Outcome full = Run("-o /dev/full", "word");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "tallyvane-count: Cannot write file /dev/full: No space left on device\n");
}

TEST_F(Cli, AnEmptyTextStillReplacesTheOutputFile) {
  WriteBytes(dir_ / "empty.txt", "");
  // The NUL comes first, so the words after it are never counted and this file counts as empty,
  // like empty.txt.
  WriteBytes(dir_ / "nul.txt", std::string("\0words after", 12));
  for (const char* input : {"empty.txt", "nul.txt"}) {
    for (const char* format : {"report", "tsv", "json"}) {
      // The old contents are rewritten before every run. Equal bytes afterwards therefore prove
      // that each run replaced the file.
      WriteBytes(dir_ / "rep.txt", "earlier            5\r\n");
      const Outcome outcome = Run(std::string("-f ") + format + " -o " + (dir_ / "rep.txt") + " " + (dir_ / input));
      EXPECT_EQ(outcome.status, 0);
      EXPECT_EQ(outcome.err, "Файл не содержит текста.\n");
      // The replaced file must hold exactly what the same format prints for an empty standard
      // input.
      EXPECT_EQ(ReadBytes(dir_ / "rep.txt"), Run(std::string("-f ") + format, "").out) << input << " " << format;
    }
  }
}

TEST_F(Cli, NamesFilesAsTypedAndQuotedForTheShell) {
  const auto cwd = std::filesystem::current_path();
  // Changing into dir_ makes the relative name nosuch.txt fail there. The message must show the
  // name as typed, not as a full path.
  std::filesystem::current_path(dir_.path());
  EXPECT_EQ(Run("nosuch.txt").err, "tallyvane-count: Cannot open file nosuch.txt: No such file or directory\n");
  // The shell's command substitution builds names with a newline and an escape byte. The messages
  // must show them in the quoted form that ShellQuoted gives.
  EXPECT_EQ(Run("\"$(printf 'a\\nb')\"").err, "tallyvane-count: Cannot open file 'a'$'\\n''b': No such file or directory\n");
  EXPECT_EQ(Run("\"$(printf '\\033[31m')\"").err, "tallyvane-count: Cannot open file $'\\033''[31m': No such file or directory\n");
  // The checks above use EXPECT, which does not return on failure, so the test always reaches this
  // line and restores the working directory.
  std::filesystem::current_path(cwd);
}

// Memory limits need no sanitizer's shadow memory.
#ifndef TALLYVANE_SANITIZED
TEST_F(Cli, RunsOutOfMemoryCleanlyOnAnyNumberOfThreads) {
  // 1.5 million distinct words: more than a thread lists before it hands
  // its words over to the shared list.
  std::string text;
  for (int i = 0; i < 1500000; ++i) {
    // Each i is written as five base-26 letters, least significant first; for example, i = 27
    // gives "bbaaa". Since 26^5 = 11,881,376 exceeds 1.5 million, every word is distinct.
    for (int n = i, k = 0; k < 5; ++k, n /= 26) text += static_cast<char>('a' + n % 26);
    text += ' ';
  }
  WriteBytes(dir_ / "many.txt", text);
  // ulimit -v counts KiB. Every limit and every thread count must end with status 1 and the
  // one-line message, and must leave rep.txt's earlier bytes untouched.
  for (int limit : {60000, 90000, 120000}) {
    for (const char* jobs : {"1", "2", "3"}) {
      WriteBytes(dir_ / "rep.txt", "earlier");
      const Outcome outcome =
          Run(std::string("-j") + jobs + " -o " + (dir_ / "rep.txt") + " " + (dir_ / "many.txt"), "",
              "ulimit -v " + std::to_string(limit) + "; ");
      EXPECT_EQ(outcome.status, 1) << limit << " KiB, " << jobs << " jobs";
      EXPECT_EQ(outcome.err, "tallyvane-count: out of memory\n");
      EXPECT_EQ(ReadBytes(dir_ / "rep.txt"), "earlier");
    }
  }
}

TEST_F(Cli, ASparseFileTakesTheMemoryOfItsWordsNotOfItsSize) {
  WriteBytes(dir_ / "sparse", "hello world");
  // truncate extends the file to 15 << 40 bytes, a hole that reads as zeros, unless the file
  // system refuses. The NUL right after "world" ends the text, so 200000 KiB of address space must
  // be enough whatever the file's size.
  if (::truncate((dir_ / "sparse").c_str(), off_t{15} << 40) != 0) GTEST_SKIP() << "no sparse files here";
  for (const char* jobs : {"1", "2"}) {
    const Outcome outcome = Run(std::string("-f tsv -j") + jobs + " " + (dir_ / "sparse"), "", "ulimit -v 200000; ");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "hello\t1\nworld\t1\n");
  }
}
#endif

TEST_F(Cli, FollowsTheUsageConventionsOfGnuPrograms) {
  struct Case {
    std::string arguments, message;  // the message's first line; empty when the usage is good
  };
  // Each bad use must exit with status 2, a GNU-style first line and the hint to run --help. "-xq"
  // and "-qx" show that each letter in a cluster of short options is checked.
  const Case cases[] = {
      {"--lang=fr", "invalid value for --lang: 'fr'"},
      {"--min x", "invalid number for --min: 'x'"},
      {"--max +x", "invalid number for --max: '+x'"},
      {"--min", "option '--min' requires an argument"},
      {"--min 99999999999", "number out of range for --min: '99999999999'"},
      {"--top -1", "number out of range for --top: '-1'"},
      {"-j 0", "number out of range for --jobs: '0'"},
      {"--sort 3", "invalid value for --sort: '3'"},
      {"-e klingon", "unknown encoding 'klingon'"},
      {"-f xml", "invalid format 'xml' (text, report, tsv, csv or json)"},
      {"--frobnicate", "unrecognized option '--frobnicate'"},
      {"-xq", "invalid option -- 'x'"},
      {"-qx", "invalid option -- 'x'"},
      {"--quiet=3", "option '--quiet' doesn't allow an argument"},
      // Values the settings file can hold, and a sign before a number.
      {"--lang -1 --sort -1 --min +3 --top=+1", ""},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Run(c.arguments, "word");
    if (c.message.empty()) {
      EXPECT_EQ(outcome.status, 0) << c.arguments << outcome.err;
      continue;
    }
    EXPECT_EQ(outcome.status, 2) << c.arguments;
    EXPECT_EQ(outcome.err, "tallyvane-count: " + c.message + "\nTry 'tallyvane-count --help' for more information.\n")
        << c.arguments;
  }
  const Outcome help = Run("--help");
  EXPECT_EQ(help.status, 0);
  // `rfind(prefix, 0) == 0` holds only when the help text starts with the usage line.
  EXPECT_EQ(help.out.rfind("Usage: tallyvane-count", 0), 0u);
  // --help and --version fail when their text cannot be written.
  for (const char* option : {"--help", "--version"}) {
    // Standard output is /dev/full, so printing the help or version text fails. That failure must
    // become status 1 and a "write error" message.
    const std::string command = std::string(TALLYVANE_COUNT) + " " + option + " >/dev/full 2>" + (dir_ / "err");
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1) << option;
    EXPECT_EQ(ReadBytes(dir_ / "err"), "tallyvane-count: write error: No space left on device\n") << option;
  }
}

TEST_F(Cli, ReadsPipesAndFifosAsStreams) {
  const std::string text = W(kText);
  const auto expected = CountText(MemoryText(text), {});
  WriteBytes(dir_ / "text.txt", text);
  // A pipe named by /dev/stdin, and a FIFO with a writer that comes later.
  EXPECT_EQ(Run("-f report /dev/stdin", text).out, expected->Words.FileBytes());
  ASSERT_EQ(std::system(("mkfifo " + (dir_ / "fifo")).c_str()), 0);
  const Outcome fifo =
      Run("-q -f report " + (dir_ / "fifo"), "", "(sleep 0.2; cat " + (dir_ / "text.txt") + " >" + (dir_ / "fifo") + ") & ");
  EXPECT_EQ(fifo.status, 0);
  EXPECT_EQ(fifo.out, expected->Words.FileBytes());
  // A /proc file reports a size of zero in its stat data yet has contents. The output must not be
  // empty, so it is read until end of file.
  const Outcome proc = Run("-q /proc/version");
  EXPECT_EQ(proc.status, 0);
  EXPECT_FALSE(proc.out.empty());
}

TEST_F(Cli, CountsWithTheThreadsItCanHave) {
#ifdef TALLYVANE_SANITIZED
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit this test sets";
#endif
  std::string text;
  // Seven distinct Latin words (word plus 1 to 7 x's) alternate with the W form of слово across
  // 300000 repetitions. The text is large enough to be cut among threads.
  for (int i = 0; i < 300000; ++i) text += "word" + std::string(1 + i % 7, 'x') + W(" слово ");
  WriteBytes(dir_ / "big.txt", text);
  // The expected report is counted in-process on one thread. The limited run with -j 8 must give
  // the same bytes.
  const auto expected = CountFile(dir_ / "big.txt", {}, 1);
  // Each thread would need a 1 GB stack, and the address space is limited to 600 MB.
  const Outcome limited = Run("-q -f report -j 8 " + (dir_ / "big.txt"), "", "ulimit -s 1000000; ulimit -v 600000; ");
  EXPECT_EQ(limited.status, 0) << limited.err;
  EXPECT_EQ(limited.out, expected->Words.FileBytes());
}

TEST_F(Cli, ShowsProgressOnlyWhenAsked) {
  // So short a count ends before the line's first turn: it is drawn at the end.
  WriteBytes(dir_ / "text.txt", "a few words");
  const Outcome shown = Run("-q --progress " + (dir_ / "text.txt"));
  EXPECT_EQ(shown.status, 0);
  // The progress line shows a rate in MB/s. It is drawn even when the count ends before the first
  // redraw.
  EXPECT_NE(shown.err.find("MB/s"), std::string::npos) << shown.err;
  EXPECT_TRUE(shown.err.ends_with("\r\033[K")) << shown.err;  // erased at the end
  // Standard error is a file here, so by default nothing is shown.
  EXPECT_EQ(Run("-q " + (dir_ / "text.txt")).err, "");
  EXPECT_EQ(Run("-q --no-progress " + (dir_ / "text.txt")).err, "");
}

// Words stay whole and files are read in their encoding, as a reader sees them.
TEST_F(Cli, WordsStayWholeInEveryRealText) {
  // Writes each UTF-16 code unit as two bytes in the chosen order, with no byte-order mark. The
  // encoding must be recognised from the text alone, or from -e.
  const auto utf16 = [](const std::u16string& text, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : text) {
      bytes += static_cast<char>(bigEndian ? unit >> 8 : unit & 0xFF);
      bytes += static_cast<char>(bigEndian ? unit & 0xFF : unit >> 8);
    }
    return bytes;
  };
  struct Case {
    std::string bytes, arguments, tsv;
  };
  // Combining accents and soft hyphens must not split a word and are dropped from it. With -l en,
  // accents, a dotted capital I, ligatures, fullwidth letters and ß fold to plain letters. The 3
  // MiB of spaces let -j 2 cut the file into parts. Bytes that are not valid UTF-8 act as
  // separators.
  const Case cases[] = {
      {"за\u0301мок Сто\u0301ла", "", "замок\t1\nстола\t1\n"},
      {"пере\u00ADнос", "", "перенос\t1\n"},
      {W("пере\u00ADнос Київ"), "", "перенос\t1\nкиїв\t1\n"},  // Windows-1251, soft hyphen 0xAD
      {"café naïve İstanbul ﬁnd ｗｏｒｄ straße", "-l en", "cafe\t1\nnaive\t1\nistanbul\t1\nfind\t1\nword\t1\nstrasse\t1\n"},
      {std::string(3 << 20, ' ') + "слово", "", "слово\t1\n"},
      {std::string(3 << 20, ' ') + "слово", "-j 2", "слово\t1\n"},
      {"слово \xFF слово", "", "слово\t2\n"},
      {"слово", "", "слово\t1\n"},
      {"слово\xD0", "", "слово\t1\n"},
      {utf16(u"Ёж, ёж", false), "", "ёж\t2\n"},
      {utf16(u"Ёж, ёж", true), "", "ёж\t2\n"},
      {utf16(u"Ёж, ёж", true), "-e UTF-16", "ёж\t2\n"},
  };
  for (const Case& c : cases) {
    WriteBytes(dir_ / "in.txt", c.bytes);
    const Outcome outcome = Run("-q -f tsv " + c.arguments + " " + (dir_ / "in.txt"));
    EXPECT_EQ(outcome.status, 0) << c.arguments;
    EXPECT_EQ(outcome.out, c.tsv) << c.arguments << " " << c.tsv;
  }
}

TEST_F(Cli, ABrokenByteIsCountedAsASeparatorAndTheUserIsTold) {
  // "Мама мыла " takes 4·2 + 1 + 4·2 + 1 = 18 bytes, so the broken byte is at offset 18 of
  // broken.txt.
  const std::string broken = "Мама мыла \xFFраму, мама мыла раму";
  WriteBytes(dir_ / "broken.txt", broken);
  // In parts too: the broken byte far into a file cut among threads.
  WriteBytes(dir_ / "big.txt", std::string(3 << 20, ' ') + broken);
  WriteBytes(dir_ / "whole.txt", "Мама мыла раму");
  // Each job count must give the same list and the same warning. whole.txt's 3 words plus
  // broken.txt's 6 make the total of 9.
  for (const char* jobs : {"-j 1", "-j 2"}) {
    const Outcome outcome = Run(std::string("-f tsv ") + jobs + " " + (dir_ / "whole.txt") + " " + (dir_ / "broken.txt"));
    EXPECT_EQ(outcome.status, 0);
    // The warning gives the offset within the file that holds the byte, not within the joined
    // text. For big.txt that is 3 MiB + 18 = 3145746.
    EXPECT_EQ(outcome.out, "мама\t3\nмыла\t3\nраму\t3\n");
    EXPECT_EQ(outcome.err, "tallyvane-count: warning: " + (dir_ / "broken.txt") +
                               ": malformed UTF-8 at offset 18, counted as a separator\n" +
                               "Всего слов - 9, из них показано - 3\n");
    const Outcome big = Run(std::string("-f tsv ") + jobs + " " + (dir_ / "big.txt"));
    EXPECT_EQ(big.err, "tallyvane-count: warning: " + (dir_ / "big.txt") + ": malformed UTF-8 at offset " +
                           std::to_string((3 << 20) + 18) + ", counted as a separator\n" +
                           "Всего слов - 6, из них показано - 3\n") << jobs;
    // -q silences the warning along with the summary.
    EXPECT_EQ(Run(std::string("-q ") + jobs + " " + (dir_ / "big.txt")).err, "");
  }
}

TEST_F(Cli, LemmasListEachWordOnceUnderItsDictionaryForm) {
  WriteBytes(dir_ / "a.txt", "Стол, стола и столу. Books and a book.\n");
  // Without the dictionaries: exit 2, naming the packages to install; with
  // --context too, which finds words as they are written.
  for (const char* context : {"", "--context=стол "}) {
    // Pointing DICPATH and WNSEARCHDIR at nowhere hides the dictionaries. The run must stop with
    // status 2, write nothing to standard output, and name the packages to install.
    const Outcome missing =
        Run(context + ("--lemmas " + (dir_ / "a.txt")), "", "DICPATH=/nonexistent WNSEARCHDIR=/nonexistent ");
    EXPECT_EQ(missing.status, 2) << context;
    EXPECT_EQ(missing.out, "") << context;
    EXPECT_EQ(missing.err, "tallyvane-count: word forms need the dictionaries of hunspell-ru wordnet-base: "
                           "sudo apt install hunspell-ru wordnet-base\n");
  }
  // The remaining checks need the dictionaries installed, so the test is skipped without them.
  if (Run("--lemmas " + (dir_ / "a.txt")).status != 0) GTEST_SKIP() << "no dictionaries here";

  // The text has 8 words, "Стол, стола и столу. Books and a book.". Each lemma's count is the sum
  // of its forms, and every form is listed under "forms" with its own count.
  const Outcome json = Run("--lemmas -f json -s count --top 2 " + (dir_ / "a.txt"));
  EXPECT_EQ(json.out, "{\"total\": 8, \"shown\": 2, \"words\": [\n"
                      "  {\"word\": \"стол\", \"count\": 3, \"forms\": {\"стол\": 1, \"стола\": 1, \"столу\": 1}},\n"
                      "  {\"word\": \"book\", \"count\": 2, \"forms\": {\"book\": 1, \"books\": 1}}\n]}\n");
  // A user's list first; the report file holds lemmas as it holds words.
  WriteBytes(dir_ / "lemmas.txt", "мебель -> стол, стола\n");
  // The user's list maps стол and стола to мебель, 2 in all. It is applied before the
  // dictionaries, which still take столу to стол and books to book.
  EXPECT_EQ(Run("--lemma-list=" + (dir_ / "lemmas.txt") + " -f tsv -s alpha " + (dir_ / "a.txt")).out,
            "a\t1\nand\t1\nbook\t2\nи\t1\nмебель\t2\nстол\t1\n");
  EXPECT_EQ(Run("--lemmas -f report -s alpha --min 3 " + (dir_ / "a.txt")).out,
            "book                    2\r\nстол                    3\r\n");
  // A list that cannot be read: the count's error, with --context too (2 there, as grep's).
  const std::string noList = "tallyvane-count: Cannot open file " + (dir_ / "none.txt") + ": No such file or directory\n";
  const Outcome noneCounted = Run("--lemma-list=" + (dir_ / "none.txt") + " " + (dir_ / "a.txt"));
  EXPECT_EQ(noneCounted.status, 1);
  EXPECT_EQ(noneCounted.err, noList);
  const Outcome noneFound = Run("--context=стол --lemma-list=" + (dir_ / "none.txt") + " " + (dir_ / "a.txt"));
  EXPECT_EQ(noneFound.status, 2);
  EXPECT_EQ(noneFound.out, "");
  EXPECT_EQ(noneFound.err, noList);

  // A real text: the same report for one and several jobs.
  std::string russian;
  // Every fortunes file except the .dat index files is joined into one Russian text.
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/games/fortunes/ru")) {
    if (entry.is_regular_file() && entry.path().extension() != ".dat") russian += ReadBytes(entry.path().string());
  }
  if (russian.empty()) GTEST_SKIP() << "fortunes-ru is not installed";
  WriteBytes(dir_ / "ru.txt", russian);
  const Outcome one = Run("--lemmas -j 1 -f tsv -s count " + (dir_ / "ru.txt"));
  const Outcome two = Run("--lemmas -j 3 -f tsv -s count " + (dir_ / "ru.txt"));
  EXPECT_EQ(one.status, 0);
  // One thread and three must give the same lemma list, line for line.
  EXPECT_EQ(one.out, two.out);
  const std::string forms = Run("-f tsv " + (dir_ / "ru.txt")).out;
  // Grouping forms under lemmas must give fewer lines than listing the word forms.
  EXPECT_LT(std::count(one.out.begin(), one.out.end(), '\n'), std::count(forms.begin(), forms.end(), '\n'));
}

TEST(ShellQuoted, QuotesOnlyWhatAShellWouldNeedQuoted) {
  // Names made only of letters, digits and ordinary punctuation, UTF-8 ones included, stay bare. A
  // single quote on its own is wrapped in double quotes; next to $, it is closed and escaped as
  // '\''. Control bytes and invalid bytes go into $'…' octal or named escapes.
  const std::pair<std::string, std::string> cases[] = {
      {"book.txt", "book.txt"},
      {"/tmp/a-b_c,d@e%f+g=h:i", "/tmp/a-b_c,d@e%f+g=h:i"},
      {"книга.txt", "книга.txt"},
      {"", "''"},
      {"my book.txt", "'my book.txt'"},
      {"a*b", "'a*b'"},
      {"it's", "\"it's\""},
      {"it's $5", "'it'\\''s $5'"},
      {"a\nb", "'a'$'\\n''b'"},
      {"\x1b[31m", "$'\\033''[31m'"},
      {"tab\t", "'tab'$'\\t'"},
      {"bad\xff", "'bad'$'\\377'"},
  };
  for (const auto& [name, quoted] : cases) EXPECT_EQ(ShellQuoted(name), quoted) << name;
}
