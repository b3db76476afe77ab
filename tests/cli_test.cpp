// The command-line counter, run as a user would run it.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "count/report.h"
#include "count/textio.h"
#include "cp.h"
#include "files.h"

namespace {

struct Outcome {
  int status;
  std::string out, err;
};

class Cli : public ::testing::Test {
 protected:
  // Runs the counter with `arguments` (trusted test text) in a shell.
  Outcome Run(const std::string& arguments, const std::string& input = "", const std::string& before = "") {
    WriteBytes(dir_ / "stdin", input);
    const std::string command = before + std::string(TALLYVANE_COUNT) + " " + arguments + " <" + (dir_ / "stdin") +
                                " >" + (dir_ / "stdout") + " 2>" + (dir_ / "stderr");
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), ReadBytes(dir_ / "stdout"), ReadBytes(dir_ / "stderr")};
  }
  TempDir dir_;
};

const std::string kText = "Мама мыла раму, мама мыла\r\nраму и Раму. Apple apple!";

}  // namespace

TEST_F(Cli, PrintsTheReportInEachOrderAndEncoding) {
  WriteBytes(dir_ / "text.txt", W(kText));
  WriteBytes(dir_ / "utf8.txt", kText);
  struct Case {
    std::string arguments;
    CountOptions options;
  };
  const Case cases[] = {
      {"", {}},
      {"-s alpha", {.Sort = soAlphabet}},
      {"--sort=count --lang ru", {.Lang = lnRussian, .Sort = soCount}},
      {"-s 2 -l en --repeat 1", {.Lang = lnEnglish, .Repeat = 1, .Sort = soNone}},
      {"--min 3 --max=5 -l both", {.Min = 3, .Max = 5}},
  };
  for (const Case& c : cases) {
    const auto expected = Count(W(kText), c.options);
    const Outcome cp = Run(c.arguments + " " + (dir_ / "text.txt"));
    EXPECT_EQ(cp.status, 0) << c.arguments;
    EXPECT_EQ(cp.out, expected->Lines.FileBytes()) << c.arguments;
    EXPECT_EQ(cp.err, expected->Summary + "\n") << c.arguments;

    const Outcome utf8 = Run(c.arguments + " " + (dir_ / "utf8.txt"));
    EXPECT_EQ(utf8.out, cp1251::ToUtf8(expected->Lines.FileBytes())) << c.arguments;
  }
}

TEST_F(Cli, ReadsTheNamedEncodingAndWritesTheReportInUtf8) {
  const std::string utf8 = "Ёж ёж";
  const std::string report = "ёж" + std::string(18, ' ') + "    2\r\n";
  struct Case {
    std::string arguments;
    std::string input;
    std::string out;
  };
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
    const Outcome outcome = Run("--quiet " + c.arguments, c.input);
    EXPECT_EQ(outcome.status, 0) << c.arguments;
    EXPECT_EQ(outcome.out, c.out) << c.arguments;
  }
  const Outcome unknown = Run("-e klingon", utf8);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown encoding 'klingon'"), std::string::npos);
}

TEST_F(Cli, WritesTheReportFileQuietly) {
  const Outcome outcome = Run("-q -s alpha -o " + (dir_ / "report.txt"), "b a b");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out + outcome.err, "");
  EXPECT_EQ(ReadBytes(dir_ / "report.txt"), "a                       1\r\nb                       2\r\n");
}

TEST_F(Cli, WritesToStandardOutputByNameSoThatTheShellAppends) {
  WriteBytes(dir_ / "log.txt", "earlier\n");
  WriteBytes(dir_ / "in.txt", "b a");
  const std::string command =
      std::string(TALLYVANE_COUNT) + " -q -s alpha -o /dev/stdout " + (dir_ / "in.txt") + " >>" + (dir_ / "log.txt");
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadBytes(dir_ / "log.txt"), "earlier\na                       1\r\nb                       1\r\n");
}

TEST_F(Cli, ReportsAnEmptyTextAndErrors) {
  const Outcome empty = Run("", "");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.err, "Файл не содержит текста.\n");

  const Outcome missing = Run(dir_ / "missing.txt");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "tallyvane-count: Cannot open file " + (dir_ / "missing.txt") + "\n");

  const Outcome device = Run("/dev/zero");  // NUL first: empty at once
  EXPECT_EQ(device.status, 0);
  EXPECT_EQ(device.err, "Файл не содержит текста.\n");

  const Outcome folder = Run(dir_.path().string());
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err, "tallyvane-count: Cannot open file " + dir_.path().string() + "\n");

  const Outcome unwritable = Run("-o " + (dir_ / "no/report.txt"), "word");
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err, "tallyvane-count: Cannot create file " + (dir_ / "no/report.txt") + "\n");
}

TEST_F(Cli, RejectsBadUsage) {
  for (const char* arguments : {"--lang=fr", "--min x", "--min", "--sort 3", "-e klingon", "--frobnicate", "a b"}) {
    const Outcome outcome = Run(arguments, "word");
    EXPECT_EQ(outcome.status, 2) << arguments;
    EXPECT_NE(outcome.err.find("Try 'tallyvane-count --help'"), std::string::npos) << arguments;
  }
  const Outcome help = Run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: tallyvane-count", 0), 0u);
}

TEST_F(Cli, ReadsPipesAndFifosAsStreams) {
  const std::string text = W(kText);
  const auto expected = Count(text, {});
  WriteBytes(dir_ / "text.txt", text);
  // A pipe named by /dev/stdin, and a FIFO with a writer that comes later.
  EXPECT_EQ(Run("/dev/stdin", text).out, expected->Lines.FileBytes());
  ASSERT_EQ(std::system(("mkfifo " + (dir_ / "fifo")).c_str()), 0);
  const Outcome fifo =
      Run("-q " + (dir_ / "fifo"), "", "(sleep 0.2; cat " + (dir_ / "text.txt") + " >" + (dir_ / "fifo") + ") & ");
  EXPECT_EQ(fifo.status, 0);
  EXPECT_EQ(fifo.out, expected->Lines.FileBytes());
  const Outcome proc = Run("-q /proc/version");
  EXPECT_EQ(proc.status, 0);
  EXPECT_FALSE(proc.out.empty());
}

TEST_F(Cli, CountsWithTheThreadsItCanHave) {
#ifdef TALLYVANE_SANITIZED
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit this test sets";
#endif
  std::string text;
  for (int i = 0; i < 300000; ++i) text += "word" + std::string(1 + i % 7, 'x') + W(" слово ");
  WriteBytes(dir_ / "big.txt", text);
  const auto expected = CountFile(dir_ / "big.txt", {}, 1);
  // Each thread would need a 1 GB stack, and the address space is limited to 600 MB.
  const Outcome limited = Run("-q -j 8 " + (dir_ / "big.txt"), "", "ulimit -s 1000000; ulimit -v 600000; ");
  EXPECT_EQ(limited.status, 0) << limited.err;
  EXPECT_EQ(limited.out, expected->Lines.FileBytes());
}

TEST_F(Cli, ShowsProgressOnlyWhenAsked) {
  WriteBytes(dir_ / "text.txt", std::string(3 << 20, 'a'));
  const Outcome shown = Run("-q --progress " + (dir_ / "text.txt"));
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.err.find("MB/s"), std::string::npos) << shown.err;
  EXPECT_TRUE(shown.err.ends_with("\r\033[K")) << shown.err;  // erased at the end
  // Standard error is a file here, so by default nothing is shown.
  EXPECT_EQ(Run("-q " + (dir_ / "text.txt")).err, "");
  EXPECT_EQ(Run("-q --no-progress " + (dir_ / "text.txt")).err, "");
}
