// The system calls the program reads and writes files with, each wrapped
// once: retried when a signal interrupts it, and throwing std::system_error
// with the system's error when it fails, so that a caller can name the file
// and add the system's reason.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The calls underneath, as pointers that a test may point elsewhere to
// simulate a disk that fails (a write that stops after N bytes, a read that
// returns EIO, a file system without reservations) or a file swapped for
// another just before it is opened.
struct SystemCalls {
  ssize_t (*read)(int fd, void* buffer, std::size_t size);
  ssize_t (*pread)(int fd, void* buffer, std::size_t size, off_t at);
  ssize_t (*write)(int fd, const void* bytes, std::size_t size);
  ssize_t (*pwrite)(int fd, const void* bytes, std::size_t size, off_t at);
  int (*open)(const char* path, int flags, mode_t mode);
  int (*fallocate)(int fd, int mode, off_t at, off_t size);
};
SystemCalls& Calls();
// The real calls.
SystemCalls RealCalls();

// The last system error, as thrown.
std::system_error LastSystemError();

// Calls `call` again while it fails with EINTR.
template <typename Call>
auto RetryOnInterrupt(Call call) {
  for (;;) {
    const auto result = call();
    if (result == -1 && errno == EINTR) continue;
    return result;
  }
}

// Reads at most `size` bytes from the descriptor's position; 0 at its end.
std::size_t ReadSome(int fd, char* buffer, std::size_t size);
// Reads at most `size` bytes at offset `at`; 0 past the end.
std::size_t ReadSomeAt(int fd, char* buffer, std::size_t size, std::uint64_t at);
// Writes all of `bytes` at the descriptor's position, or at offset `at`.
void WriteAll(int fd, std::string_view bytes);
void WriteAllAt(int fd, std::string_view bytes, std::uint64_t at);

// Opens a file; -1 and errno where it cannot.
int OpenFile(const char* path, int flags, mode_t mode = 0);
// Reserves the room for `size` bytes from the start of a file, so that a full
// disk fails before anything is written. A file system that reserves nothing
// (ramfs, some network file systems) is no error: the write finds out.
void ReserveRoom(int fd, std::uint64_t size);

// A descriptor's whole content from its position on.
std::string ReadToEnd(int fd);

// The first `size` bytes of an open file mapped read-only into memory (a
// private mapping: the file's later changes may or may not show); unmapped
// with UnmapFile.
const char* MapFile(int fd, std::size_t size);
void UnmapFile(const char* bytes, std::size_t size);

// What a path is, as lstat (`followLink` false) or stat tells it.
struct PathStatus {
  enum Kind { File, Folder, Link, Other } kind = Other;
  std::uint64_t size = 0;
};
PathStatus StatusOf(const std::string& path, bool followLink);
// An entry of a folder: its name and, where the folder tells it without a
// look at the entry itself, its kind.
struct FolderEntry {
  std::string name;
  std::optional<PathStatus::Kind> kind;  // as lstat would tell it
};
// The entries of a folder but . and .., in the order the system gives them.
std::vector<FolderEntry> FolderEntries(const std::string& path);
// A path with every symbolic link, . and .. resolved.
std::string CanonicalPath(const std::string& path);

// Runs the program `path` in this process's place, with `arguments` (the
// first being its name); returns only when it cannot, with the system's error.
std::error_code ReplaceProcess(const std::string& path, const std::vector<std::string>& arguments);
