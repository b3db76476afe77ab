// The system calls the program reads and writes files with, each wrapped
// once: retried when a signal interrupts it, and throwing std::system_error
// with the system's error when it fails, so that a caller can name the file
// and add the system's reason.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

// The calls underneath, as pointers that a test may point elsewhere to
// simulate a disk that fails (a write that stops after N bytes, a read that
// returns EIO).
struct SystemCalls {
  ssize_t (*read)(int fd, void* buffer, std::size_t size);
  ssize_t (*pread)(int fd, void* buffer, std::size_t size, off_t at);
  ssize_t (*write)(int fd, const void* bytes, std::size_t size);
  ssize_t (*pwrite)(int fd, const void* bytes, std::size_t size, off_t at);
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

// A descriptor's whole content from its position on.
std::string ReadToEnd(int fd);
