#include "count/textio.h"

#include <algorithm>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "countfile.h"
#include "files.h"
#include "platform/filewrite.h"
#include "failing_calls.h"

namespace {

std::vector<std::string> Lines(const CountReport& report) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < report.Words.size(); ++i) lines.emplace_back(report.Words.Line(i));
  return lines;
}

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FileError& error) {
    return error.what();
  }
  return "no error";
}

}  // namespace

TEST(TextFile, CountsAsTheTextOfItsLines) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> text;  // the file's Text by the line rules; none when empty
  };
  const Case cases[] = {
      {"empty file", "", std::nullopt},
      {"first byte NUL", std::string("\0abc", 4), std::nullopt},
      {"one letter", "a", "a\r\n"},
      {"LF LF", "a\n\nb", "a\r\n\r\nb\r\n"},
      {"CR only", "a\rb\r", "a\r\nb\r\n"},
      {"LF CR", "a\n\rb", "a\r\n\r\nb\r\n"},
      {"CR LF only", "\r\n", "\r\n"},
      {"last line without break", "one\r\ntwo", "one\r\ntwo\r\n"},
      {"NUL in the middle", std::string("ab cd\0ef gh", 11), "ab cd\r\n"},
      {"UTF-16 with its mark", std::string("\xFF\xFEh\0i\0", 6), "hi\r\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteBytes(dir / "in.txt", c.bytes);
    const auto fromFile = CountText(FileText(dir / "in.txt"), {});
    ASSERT_EQ(fromFile.has_value(), c.text.has_value()) << c.name;
    if (!c.text) continue;
    const auto fromText = CountText(MemoryText(*c.text), {});
    EXPECT_EQ(Lines(*fromFile), Lines(*fromText)) << c.name;
    EXPECT_EQ(fromFile->TotalWords, fromText->TotalWords) << c.name;
  }
}

TEST(TextFile, WordsRunAcrossReadPieces) {
  TempDir dir;
  const std::string big(3 << 20, 'x');
  WriteBytes(dir / "big.txt", "start " + big + "yz end");
  const auto report = CountText(FileText(dir / "big.txt"), {});
  ASSERT_TRUE(report);
  EXPECT_EQ(report->TotalWords, 3u);
  EXPECT_EQ(std::string(report->Words.Line(1)), big + "yz" + "    1");
}

TEST(TextFile, FailuresNameTheFileAsGivenAndTheSystemsReason) {
  TempDir dir;
  const std::string missing = dir / "missing.txt";
  EXPECT_EQ(ErrorOf([&] { CountText(FileText(missing), {}); }),
            "Cannot open file " + missing + ": No such file or directory");
  EXPECT_EQ(ErrorOf([&] { CountText(FileText(dir.path().string()), {}); }),
            "Cannot open file " + dir.path().string() + ": Is a directory");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(ErrorOf([&] { CountText(FileText("missing.txt"), {}); }),
            "Cannot open file missing.txt: No such file or directory");
  std::filesystem::current_path(cwd);
}

TEST(TextFile, PipesFifosAndSizelessFilesAreReadAsStreams) {
  TempDir dir;
  const std::string text = "one two two " + std::string(600000, 'x') + " three";
  const auto expected = CountText(MemoryText(text), {});
  // A FIFO whose writer comes later and writes in pieces.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int fd = ::open((dir / "fifo").c_str(), O_WRONLY);
    for (std::size_t at = 0; at < text.size(); at += 70000) {
      ASSERT_GT(::write(fd, text.data() + at, std::min<std::size_t>(70000, text.size() - at)), 0);
    }
    ::close(fd);
  });
  const auto fromFifo = CountFile(dir / "fifo", {}, 2);
  writer.join();
  ASSERT_TRUE(fromFifo);
  EXPECT_EQ(fromFifo->Words.FileBytes(), expected->Words.FileBytes());

  // A pipe named by /dev/fd/N, as a shell's <(...) gives it.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::thread pipeWriter([&] {
    for (std::size_t at = 0; at < text.size(); at += 4096) {
      ASSERT_GT(::write(ends[1], text.data() + at, std::min<std::size_t>(4096, text.size() - at)), 0);
    }
    ::close(ends[1]);
  });
  const auto fromPipe = CountText(FileText("/dev/fd/" + std::to_string(ends[0])), {});
  pipeWriter.join();
  ::close(ends[0]);
  ASSERT_TRUE(fromPipe);
  EXPECT_EQ(fromPipe->Words.FileBytes(), expected->Words.FileBytes());

  // A file whose size reads as 0 but that holds text.
  const auto version = CountFile("/proc/version", {}, 2);
  ASSERT_TRUE(version);
  EXPECT_GT(version->TotalWords, 0u);
  // NUL first: an empty text at once, however long the device.
  EXPECT_FALSE(CountText(FileText("/dev/zero"), {}));
  EXPECT_FALSE(CountText(FileText("/dev/null"), {}));
}

TEST(TextFile, AWaitingCountCanBeCancelled) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);  // no writer ever comes
  CountProgress progress;
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    progress.cancel = true;
  });
  EXPECT_THROW(CountFile(dir / "fifo", {}, 1, {}, &progress), CountCancelled);
  canceller.join();
}

TEST(TextFile, ProgressFollowsTheBytesRead) {
  TempDir dir;
  WriteBytes(dir / "big.txt", std::string(3 << 20, 'a') + " b");
  for (unsigned jobs : {1u, 3u}) {
    CountProgress progress;
    ASSERT_TRUE(CountFile(dir / "big.txt", {}, jobs, {}, &progress));
    EXPECT_EQ(progress.size, (3u << 20) + 2) << jobs;
    EXPECT_EQ(progress.read, (3u << 20) + 2) << jobs;
  }
}

TEST(ReportFile, HoldsExactlyTheLinesEachEndedByCrLf) {
  TempDir dir;
  const auto report = CountText(MemoryText("b a b"), {.Sort = soAlphabet});
  WriteReportFile(dir / "report.txt", report->Words.FileBytes());
  EXPECT_EQ(ReadBytes(dir / "report.txt"),
            "a                       1\r\n"
            "b                       2\r\n");
}

TEST(ReportFile, ReplacingKeepsPermissionsAndLinks) {
  TempDir dir;
  WriteBytes(dir / "old.txt", "old");
  ::chmod((dir / "old.txt").c_str(), 0640);
  std::filesystem::create_symlink(dir / "old.txt", dir / "link.txt");
  WriteReportFile(dir / "link.txt", "new\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
  EXPECT_EQ(ReadBytes(dir / "old.txt"), "new\r\n");
  struct stat info {};
  ::stat((dir / "old.txt").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(ReportFile, AFailedWriteLeavesTheEarlierFileWhole) {
  TempDir dir;
  const std::string earlier(100, 'e');
  WriteBytes(dir / "report.txt", earlier);
  // A file size limit stands in for a full disk.
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const std::string error = ErrorOf([&] { WriteReportFile(dir / "report.txt", std::string(10000, 'n')); });
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(error, "Cannot write file " + (dir / "report.txt") + ": File too large");
  EXPECT_EQ(ReadBytes(dir / "report.txt"), earlier);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no leftovers
}

TEST(ReportFile, CannotCreateNamesTheFile) {
  TempDir dir;
  const std::string inMissingFolder = dir / "no/such/report.txt";
  EXPECT_EQ(ErrorOf([&] { WriteReportFile(inMissingFolder, "x\r\n"); }),
            "Cannot create file " + inMissingFolder + ": No such file or directory");
  EXPECT_EQ(ErrorOf([&] { WriteReportFile(dir.path().string(), "x\r\n"); }),
            "Cannot create file " + dir.path().string() + ": Is a directory");
  EXPECT_EQ(ErrorOf([&] { WriteReportFile("/dev/full", "x\r\n"); }),
            "Cannot write file /dev/full: No space left on device");
}

TEST(TextFile, PartsCountedInParallelGiveTheSameReport) {
  TempDir dir;
  std::string text;
  // 977 distinct words, so that parts listing few words hand them over often.
  const auto letters = [](int n) { return std::string{char('a' + n % 26), char('a' + n / 26 % 26)}; };
  for (int i = 0; text.size() < (400 << 10); ++i) text += "word" + letters(i % 977) + "x, Слово\r\n";
  // New words all along the text, each seen again later, often in a later part.
  std::string spread;
  const auto fourLetters = [](int n) {
    std::string word;
    for (int i = 0; i < 4; ++i, n /= 26) word += char('a' + n % 26);
    return word;
  };
  for (int i = 0; spread.size() < (300 << 10); ++i) spread += fourLetters(i) + " " + fourLetters(i / 3) + "\n";
  const std::string giant(300 << 10, 'g');
  // UTF-8, cut into parts only where nothing runs across: letters with
  // combining marks that NFC composes (е + U+0308 is ё, и + U+0306 is й),
  // marks after blanks, and stretches with no place to cut at all.
  std::string utf8;
  // Over a MiB, so that the broken sequences below lie past the detection's look.
  for (int i = 0; utf8.size() < (1100 << 10); ++i) {
    utf8 += "Ёлка е\u0308ж и\u0306од \u0301x " + letters(i % 977) + "—слово, 12 пере\u00ADнос за\u0301мок café\n";
    if (i % 3000 == 0) {
      for (int k = 0; k < 40000; ++k) utf8 += "я";  // 80 KB of letters without a cut
    }
  }
  // Windows-1251 with the rare letters and soft hyphens, which join letters
  // across any cut: a word of 300 KB that is half soft hyphens, and soft hyphens alone.
  std::string rare;
  for (int i = 0; rare.size() < (300 << 10); ++i) rare += "\xCA\xE8\xBF\xE2 \xEF\xE5\xF0\xE5\xAD\xED\xEE\xF1 \xAD \x81\xAD\x83" + letters(i % 977) + "\n";
  std::string hyphenated;
  for (int i = 0; hyphenated.size() < (300 << 10); ++i) hyphenated += "\xBF\xAD";
  const std::string bom = "\xEF\xBB\xBF";
  // Broken sequences past the first MiB, which the detection does not look at.
  const std::string broken = utf8 + "\xD0 \xE2\x80.\xFF, " + utf8;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"many words", text},
      {"new words all along", spread},
      {"one word across every part", giant + " tail " + giant},
      {"NUL in a later part", text + std::string(1, '\0') + text},
      {"NUL in the first part", "head" + std::string(1, '\0') + text},
      {"NUL first", std::string(1, '\0') + text},
      {"letters to the end", text + giant},
      {"rare letters and soft hyphens", rare + hyphenated + " " + rare + hyphenated},
      {"UTF-8", utf8},
      {"UTF-8 with a byte-order mark", bom + utf8},
      {"UTF-8 with a NUL in a later part", utf8 + std::string(1, '\0') + utf8},
      {"UTF-8 with broken sequences", broken},
  };
  for (const Case& c : cases) {
    WriteBytes(dir / "in.txt", c.bytes);
    for (int sort : {soNone, soCount}) {
      const CountOptions options{.Sort = sort};
      const auto one = CountText(FileText(dir / "in.txt"), options);
      // Small chunks, so that a text of a few hundred KiB is cut many times;
      // parts that hold few words hand them over many times as they go.
      for (std::size_t mostWords : {std::size_t{1} << 16, std::size_t{500}}) {
        for (unsigned jobs : {2u, 3u, 7u}) {
          const PartSizes small{.leastBytes = 1 << 14, .mostWords = mostWords};
          const auto parts = CountFile(dir / "in.txt", options, jobs, {}, nullptr, small);
          ASSERT_EQ(parts.has_value(), one.has_value()) << c.name;
          if (!one) continue;
          // Megabytes of lines: a failure names the first line that differs, not a diff.
          const std::string& got = parts->Words.FileBytes();
          const std::string& want = one->Words.FileBytes();
          const auto differ = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
          EXPECT_TRUE(got == want) << c.name << " jobs " << jobs << " " << mostWords << ": line "
                                   << std::count(got.begin(), differ.first, '\n') + 1;
          EXPECT_EQ(parts->TotalWords, one->TotalWords) << c.name << " jobs " << jobs << " " << mostWords;
        }
      }
    }
  }
}

TEST(TextFile, ASocketCannotBeOpened) {
  TempDir dir;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = dir / "socket";
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  EXPECT_EQ(ErrorOf([&] { CountText(FileText(path), {}); }), "Cannot open file " + path + ": No such device or address");
  EXPECT_EQ(ErrorOf([&] { CountFile(path, {}, 2); }), "Cannot open file " + path + ": No such device or address");
  ::close(fd);
}

TEST(TextFile, AFileThatShrinksWhileReadIsAReadError) {
  TempDir dir;
  const std::string path = dir / "shrinking.txt";
  WriteBytes(path, std::string(3 << 20, 'a') + " end");
  bool truncated = false;
  const std::string error = ErrorOf([&] {
    FileText(path)([&](std::string_view) {
      if (!truncated) std::filesystem::resize_file(path, 100);
      truncated = true;
    });
  });
  EXPECT_EQ(error, "Cannot read file " + path + ": file truncated");
}

TEST(TextFile, BinaryFilesCountTheirLetterRuns) {
  TempDir dir;
  std::string binary;
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 7919) % 255 + 1);  // no NUL
  WriteBytes(dir / "binary", binary);
  const auto report = CountText(FileText(dir / "binary"), {});
  ASSERT_TRUE(report);
  EXPECT_EQ(Lines(*report), Lines(*CountText(MemoryText(binary), {})));
}

// Write targets that the user protects, written as the unprivileged user
// nobody (in a child process), where permission bits count.
TEST(ReportFile, WhatTheShellCouldNotWriteIsLeftAndLinksStay) {
  if (::geteuid() != 0) GTEST_SKIP() << "switching to the user nobody needs root";
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  WriteBytes(dir / "theirs.txt", "theirs");  // root's file that anyone may write
  ::chmod((dir / "theirs.txt").c_str(), 0666);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
    int failed = 0;
    const auto check = [&](bool ok) {
      ++failed;
      if (!ok) ::_exit(failed);
    };
    // A read-only file: refused, untouched.
    WriteBytes(dir / "readonly.txt", "old");
    ::chmod((dir / "readonly.txt").c_str(), 0444);
    check(ErrorOf([&] { WriteReportFile(dir / "readonly.txt", "new"); }) ==
          "Cannot create file " + (dir / "readonly.txt") + ": Permission denied");
    check(ReadBytes(dir / "readonly.txt") == "old");
    // A read-only folder: an existing file is written in place, a new one refused.
    std::filesystem::create_directory(dir / "closed");
    WriteBytes(dir / "closed/report.txt", "old");
    ::chmod((dir / "closed").c_str(), 0555);
    WriteReportFile(dir / "closed/report.txt", "new");
    check(ReadBytes(dir / "closed/report.txt") == "new");
    check(ErrorOf([&] { WriteReportFile(dir / "closed/other.txt", "new"); }) ==
          "Cannot create file " + (dir / "closed/other.txt") + ": Permission denied");
    // Two hard links stay one file.
    WriteBytes(dir / "one.txt", "old");
    check(::link((dir / "one.txt").c_str(), (dir / "two.txt").c_str()) == 0);
    WriteReportFile(dir / "one.txt", "new");
    check(ReadBytes(dir / "two.txt") == "new");
    // Another user's file keeps its owner.
    WriteReportFile(dir / "theirs.txt", "new");
    struct stat info {};
    check(::stat((dir / "theirs.txt").c_str(), &info) == 0 && info.st_uid == 0 && ReadBytes(dir / "theirs.txt") == "new");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the check that failed, counted from 1";
}

// A full disk and a read-only folder, on a small tmpfs; needs root.
TEST(ReportFile, AFullDiskOrReadOnlyFolderKeepsTheEarlierFile) {
  TempDir dir;
  const std::string mount = dir / "disk";
  std::filesystem::create_directory(mount);
  if (::geteuid() != 0 || ::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "mounting a tmpfs needs root";
  }
  const std::string report = mount + "/report.txt";
  WriteBytes(report, "earlier\r\n");
  const std::string full = "Cannot write file " + report + ": No space left on device";
  EXPECT_EQ(ErrorOf([&] { WriteReportFile(report, std::string(200 << 10, 'x')); }), full);
  EXPECT_EQ(ReadBytes(report), "earlier\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mount), {}), 1);
  // Written in place (it has a second link): the space is reserved before the old content is touched.
  ASSERT_EQ(::link(report.c_str(), (mount + "/link.txt").c_str()), 0);
  EXPECT_EQ(ErrorOf([&] { WriteReportFile(report, std::string(200 << 10, 'x')); }), full);
  EXPECT_EQ(ReadBytes(report), "earlier\r\n");
  ::unlink((mount + "/link.txt").c_str());

  ASSERT_EQ(::mount("tmpfs", mount.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
  EXPECT_EQ(ErrorOf([&] { WriteReportFile(report, "new\r\n"); }),
            "Cannot create file " + report + ": Read-only file system");
  EXPECT_EQ(ReadBytes(report), "earlier\r\n");
  ::umount(mount.c_str());
}

namespace {

// Writes that fail with EIO once `writeBudget` bytes have gone.
std::size_t writeBudget = 0;
ssize_t WriteWithinBudget(int fd, const void* bytes, std::size_t size) {
  if (writeBudget == 0) {
    errno = EIO;
    return -1;
  }
  const std::size_t n = std::min(size, writeBudget);
  writeBudget -= n;
  return ::write(fd, bytes, n);
}
}  // namespace

TEST(ReportFile, AWriteThatFailsPartWayLeavesTheEarlierFileAndNamesTheReason) {
  TempDir dir;
  const std::string report = dir / "report.txt";
  WriteBytes(report, "earlier\r\n");
  const SimulatedCalls restore;
  Calls().write = WriteWithinBudget;
  writeBudget = 1000;
  EXPECT_EQ(ErrorOf([&] { WriteReportFile(report, std::string(5000, 'n')); }),
            "Cannot write file " + report + ": Input/output error");
  EXPECT_EQ(ReadBytes(report), "earlier\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no leftovers
}

TEST(TextFile, AReadErrorNamesTheFileAndTheReason) {
  TempDir dir;
  const std::string path = dir / "book.txt";
  WriteBytes(path, std::string(1 << 20, 'a') + " end");
  const SimulatedCalls restore;
  Calls().read = FailingRead;
  Calls().pread = FailingPread;
  const std::string expected = "Cannot read file " + path + ": Input/output error";
  EXPECT_EQ(ErrorOf([&] { CountText(FileText(path), {}); }), expected);
  for (unsigned jobs : {1u, 2u}) EXPECT_EQ(ErrorOf([&] { CountFile(path, {}, jobs); }), expected);
}

// An interrupted write in place: the signal waits until the file is whole.
// A pwrite that gets SIGTERM half-way stands in for a user's Ctrl+C.
static ssize_t PwriteInterruptedHalfWay(int fd, const void* bytes, std::size_t size, off_t at) {
  const std::size_t half = std::max<std::size_t>(size / 2, 1);
  const ssize_t n = ::pwrite(fd, bytes, half, at);
  static bool raised = false;
  if (!raised) {
    raised = true;
    std::raise(SIGTERM);
  }
  return n;
}

TEST(ReportFileDeathTest, ASignalDuringAWriteInPlaceWaitsUntilTheFileIsWhole) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes the file this test made
  TempDir dir;
  const std::string report = dir / "report.txt";
  WriteBytes(report, std::string(10000, 'o'));
  ASSERT_EQ(::link(report.c_str(), (dir / "link.txt").c_str()), 0);  // so it is written in place
  const std::string fresh(6000, 'n');
  EXPECT_EXIT(
      {
        ProtectWritesFromSignals();
        Calls().pwrite = PwriteInterruptedHalfWay;
        WriteReportFile(report, fresh);
        std::_Exit(0);  // not reached: the signal ends the program once the file is whole
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(ReadBytes(report) == fresh);
}

// Another user's symbolic link in a sticky folder that anyone may write, as
// an attacker would plant one in /tmp: refused, whether or not the kernel
// refuses it too. Needs root, to act as two users.
TEST(ReportFile, AnotherUsersLinkInAStickyFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  TempDir dir;
  const std::string sticky = dir / "tmp";
  std::filesystem::create_directory(sticky);
  ::chmod(sticky.c_str(), 01777);
  const std::string secret = dir / "secret.txt";
  WriteBytes(secret, "root's own");
  const std::string planted = sticky + "/report.txt";
  ASSERT_EQ(::symlink(secret.c_str(), planted.c_str()), 0);
  ASSERT_EQ(::lchown(planted.c_str(), 65534, 65534), 0);  // the user nobody's
  EXPECT_EQ(ErrorOf([&] { WriteReportFile(planted, "report\r\n"); }),
            "Cannot create file " + planted + ": Permission denied");
  EXPECT_EQ(ReadBytes(secret), "root's own");
  // A link of a dangling target is refused as well: it would create the file.
  const std::string dangling = sticky + "/new.txt";
  ASSERT_EQ(::symlink((dir / "created.txt").c_str(), dangling.c_str()), 0);
  ASSERT_EQ(::lchown(dangling.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(ErrorOf([&] { WriteReportFile(dangling, "report\r\n"); }).empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "created.txt"));
  // The writer's own link there is followed, and stays a link.
  const std::string own = sticky + "/own.txt";
  ASSERT_EQ(::symlink(secret.c_str(), own.c_str()), 0);
  WriteReportFile(own, "report\r\n");
  EXPECT_EQ(ReadBytes(secret), "report\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(own));
}
