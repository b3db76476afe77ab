// Files written in place: the file checked is the file written, and a file
// system that reserves no room still takes the write. Files written piece by
// piece: each piece on the disk as it comes, the file replaced at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>

#include "failing_calls.h"
#include "files.h"
#include "platform/filewrite.h"

namespace {

// What happens to the file's name just before it is opened for writing, as
// another user racing the writer would do it.
std::function<void()> beforeOpen;
int OpenAfterASwap(const char* path, int flags, mode_t mode) {
  if (beforeOpen) beforeOpen();
  beforeOpen = nullptr;
  return RealCalls().open(path, flags, mode);
}

int NoReservation(int, int, off_t, off_t) {
  errno = EOPNOTSUPP;
  return -1;
}

std::string FailureText(const std::optional<WriteFailure>& failure) {
  return failure ? failure->error.message() : std::string();
}

}  // namespace

// A file with a second link is written in place; whatever takes its name
// between the check and the opening is refused and left as it is.
TEST(WriteInPlace, AFileSwappedInBeforeTheOpeningIsRefused) {
  struct Case {
    const char* what;
    std::function<void(const std::string& report, const std::string& secret)> swap;
  };
  const Case cases[] = {
      {"a symbolic link", [](const std::string& report, const std::string& secret) {
         ::unlink(report.c_str());
         ASSERT_EQ(::symlink(secret.c_str(), report.c_str()), 0);
       }},
      {"another file", [](const std::string& report, const std::string& secret) {
         ASSERT_EQ(::link(secret.c_str(), (report + ".new").c_str()), 0);
         ASSERT_EQ(::rename((report + ".new").c_str(), report.c_str()), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string report = dir / "report.txt", secret = dir / "secret.txt";
    WriteBytes(report, "earlier\r\n");
    ASSERT_EQ(::link(report.c_str(), (dir / "second-link.txt").c_str()), 0);
    WriteBytes(secret, "someone else's");
    const SimulatedCalls restore;
    Calls().open = OpenAfterASwap;
    beforeOpen = [&] { c.swap(report, secret); };
    const std::optional<WriteFailure> failure = ReplaceFile(report, "list\r\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->step, WriteFailure::Create);
    EXPECT_EQ(FailureText(failure), "The file was replaced by another while it was opened");
    EXPECT_EQ(ReadBytes(secret), "someone else's");
    EXPECT_EQ(ReadBytes(dir / "second-link.txt"), "earlier\r\n");
  }
}

TEST(WriteInPlace, AFileLeftInPlaceIsWritten) {
  TempDir dir;
  const std::string report = dir / "report.txt";
  WriteBytes(report, "a longer earlier content\r\n");
  ASSERT_EQ(::link(report.c_str(), (dir / "second-link.txt").c_str()), 0);
  const SimulatedCalls restore;
  Calls().open = OpenAfterASwap;
  EXPECT_FALSE(ReplaceFile(report, "list\r\n"));
  EXPECT_EQ(ReadBytes(dir / "second-link.txt"), "list\r\n");
}

// As on ramfs: the reservation is not supported, and the write goes on.
TEST(WriteInPlace, AFileSystemThatReservesNothingStillTakesTheWrite) {
  TempDir dir;
  const std::string report = dir / "report.txt";
  WriteBytes(report, "earlier\r\n");
  ASSERT_EQ(::link(report.c_str(), (dir / "second-link.txt").c_str()), 0);
  const SimulatedCalls restore;
  Calls().fallocate = NoReservation;
  EXPECT_EQ(FailureText(ReplaceFile(report, "list\r\n")), "");
  EXPECT_EQ(ReadBytes(dir / "second-link.txt"), "list\r\n");
}

// The same on a real ramfs, where the C library's emulation of a reservation
// would read the file through a descriptor open only for writing. Needs root.
TEST(WriteInPlace, AFileOnRamfsWithTwoLinksIsWritten) {
  TempDir dir;
  const std::string mount = dir / "ram";
  std::filesystem::create_directory(mount);
  if (::geteuid() != 0 || ::mount("ramfs", mount.c_str(), "ramfs", 0, nullptr) != 0) {
    GTEST_SKIP() << "mounting a ramfs needs root";
  }
  const std::string report = mount + "/report.txt";
  WriteBytes(report, "earlier\r\n");
  ASSERT_EQ(::link(report.c_str(), (mount + "/second-link.txt").c_str()), 0);
  EXPECT_EQ(FailureText(ReplaceFile(report, "list\r\n")), "");
  EXPECT_EQ(ReadBytes(mount + "/second-link.txt"), "list\r\n");
  ::umount(mount.c_str());
}

namespace {

int NoUnnamedFile(const char* path, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return RealCalls().open(path, flags, mode);
}

std::size_t FilesIn(const TempDir& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

}  // namespace

// A content written piece by piece goes to the disk as it comes, so that
// none of it is held, and the file keeps its earlier content until Commit;
// a replacement given up leaves it whole and nothing beside it. A file
// written in place gathers the pieces in an unnamed file, or where none
// can be had, holds them.
TEST(FileReplacement, WritesEachPieceAsItComesAndReplacesTheFileOnlyAtTheEnd) {
  struct Case {
    const char* what;
    bool secondLink;
    bool unnamedFile;
    bool writtenAsTheyCome;
  };
  const Case cases[] = {
      {"a file replaced", false, true, true},
      {"a file written in place", true, true, true},
      {"a file written in place, nowhere to gather", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string report = dir / "report.txt";
    WriteBytes(report, "earlier\r\n");
    if (c.secondLink) {
      ASSERT_EQ(::link(report.c_str(), (dir / "second-link.txt").c_str()), 0);
    }
    const SimulatedCalls restore;
    Calls().write = CountedWrite;  // the pieces as they come; Commit writes in place by pwrite(2)
    if (!c.unnamedFile) Calls().open = NoUnnamedFile;
    {
      FileReplacement givenUp(report);
      EXPECT_TRUE(givenUp.Write("lost"));
    }
    EXPECT_EQ(ReadBytes(report), "earlier\r\n");
    EXPECT_EQ(FilesIn(dir), c.secondLink ? 2u : 1u);

    FileReplacement replacement(report);
    std::string content;
    for (char piece = 'a'; piece < 'd'; ++piece) {
      countedBytes = 0;
      EXPECT_TRUE(replacement.Write(std::string(1000, piece)));
      content += std::string(1000, piece);
      EXPECT_EQ(countedBytes, c.writtenAsTheyCome ? 1000u : 0u);
      EXPECT_EQ(ReadBytes(report), "earlier\r\n");
    }
    EXPECT_FALSE(replacement.Commit());
    EXPECT_TRUE(ReadBytes(report) == content);
    if (c.secondLink) {
      EXPECT_TRUE(ReadBytes(dir / "second-link.txt") == content);
    }
    EXPECT_EQ(FilesIn(dir), c.secondLink ? 2u : 1u);
  }
}

// Ctrl+C while the pieces are written beside the file: the file beside is
// removed, the earlier file whole.
TEST(FileReplacementDeathTest, ASignalWhileThePiecesComeLeavesTheEarlierFileAlone) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes in the folder this test made
  TempDir dir;
  const std::string report = dir / "report.txt";
  WriteBytes(report, "earlier\r\n");
  EXPECT_EXIT(
      {
        ProtectWritesFromSignals();
        FileReplacement replacement(report);
        replacement.Write("new");
        std::raise(SIGINT);
        std::_Exit(0);  // not reached
      },
      ::testing::KilledBySignal(SIGINT), "");
  EXPECT_EQ(ReadBytes(report), "earlier\r\n");
  EXPECT_EQ(FilesIn(dir), 1u);
}
