// Replacing a file's content so that a failed write leaves the old file whole.
#pragma once

#include <string>
#include <string_view>

// The absolute name of a file, as error messages give it.
std::string FullFileName(const std::string& path);

enum class WriteResult { Written, CannotCreate, WriteFailed };

// Writes `bytes` as the file's content, so that a failure loses nothing:
// - a file the user could not write with the shell's ">" is left untouched
//   (CannotCreate), as is a missing file in a folder that allows none;
// - a regular file with one link, owned by the writer (or a new file), is
//   written beside and renamed over, keeping its mode and group;
// - any other file (several links, another owner, a folder that allows no
//   new file) is written in place, its new size reserved first so that a full
//   disk fails before the old content is touched; a device or FIFO is written;
// - /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N are written
//   through that descriptor, so that a shell's ">>" appends.
// A symbolic link is followed and stays.
WriteResult ReplaceFile(const std::string& path, std::string_view bytes);

// Removes a half-written temporary file when the program is ended by
// SIGINT, SIGTERM or SIGHUP.
void RemoveTemporaryFilesOnSignals();
