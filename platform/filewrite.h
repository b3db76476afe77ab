// Replacing a file's content so that a failed or interrupted write leaves the
// old file whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/filedescriptor.h"

struct stat;

// The absolute name of a file.
std::string FullFileName(const std::string& path);

// Why a file could not be written: whether it could not be made or opened
// for writing (Create) or its bytes could not be written (Write), and the
// system's error.
struct WriteFailure {
  enum Step { Create, Write } step;
  std::error_code error;
};

// Writes `bytes` as the file's content, so that a failure loses nothing:
// - a file the user could not write with the shell's ">" is left untouched,
//   as is a missing file in a folder that allows none;
// - a symbolic link in a sticky folder that others may write (such as /tmp)
//   is followed only when it is the writer's or the folder owner's, as the
//   kernel's protected_symlinks rule has it, also where that rule is off:
//   another user's link there could point anywhere;
// - a regular file with one link, owned by the writer (or a new file), is
//   written beside and renamed over, keeping its mode and group;
// - any other file (several links, another owner, a folder that allows no
//   new file) is written in place, its new size reserved first so that a full
//   disk fails before the old content is touched; a device or FIFO is written;
// - /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N are written
//   through that descriptor, so that a shell's ">>" appends.
// A symbolic link is otherwise followed and stays.
std::optional<WriteFailure> ReplaceFile(const std::string& path, std::string_view bytes);

// A file's new content, written piece by piece and put in the file's place
// by Commit, under ReplaceFile's rules; until then the file keeps its earlier
// content, and without Commit it keeps it for good. The pieces go as they
// come into the temporary file beside it; for a file written in place, into
// an unnamed file (in its folder, else in the temporary folder; in memory
// where neither allows one) that Commit copies over it once its size is
// reserved. A device, FIFO or named descriptor is written as the pieces come.
// One at a time: the signal handler knows of one temporary file.
class FileReplacement {
 public:
  explicit FileReplacement(const std::string& path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // What has failed, if anything; nothing more is written once something has.
  const std::optional<WriteFailure>& Failure() const { return failure_; }
  // Adds a piece of the content; false when it, or anything before, failed.
  bool Write(std::string_view piece);
  // Puts the content in the file's place, once, after the last piece; what
  // failed, if anything.
  std::optional<WriteFailure> Commit();

 private:
  enum class Way {
    Through,  // a named descriptor, a device or a FIFO: written as the pieces come
    Beside,   // into a temporary file beside the file, renamed over it
    InPlace,  // gathered aside, then written over the file itself
  };
  void Begin(const std::string& path);
  void BeginBeside(const struct stat* old);
  void BeginInPlace(const struct stat& old);
  std::optional<WriteFailure> Replace();
  void Fail(WriteFailure failure);
  void RemoveTemporary();

  Way way_ = Way::Through;
  std::optional<WriteFailure> failure_;
  std::string target_;                    // the file written, its links followed
  std::string temporary_;                 // Beside: the file beside, until renamed
  std::optional<FileDescriptor> file_;    // the device, the file beside or the file written in place
  std::optional<FileDescriptor> aside_;   // InPlace: the unnamed file gathering the pieces
  std::string held_;                      // InPlace without one: the pieces themselves
  int out_ = -1;                          // where the pieces are written; -1 to hold them
  std::uint64_t size_ = 0;                // the bytes written so far
};

// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT safe for the files being
// written: a temporary file is removed before the program ends, and a file
// written in place is finished first, so that it never holds part old
// content, part new.
void ProtectWritesFromSignals();
