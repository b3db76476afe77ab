// Replacing a file's content so that a failed or interrupted write leaves the
// old file whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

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

// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT safe for the files being
// written: a temporary file is removed before the program ends, and a file
// written in place is finished first, so that it never holds part old
// content, part new.
void ProtectWritesFromSignals();
