/*
 * Reads a file in pieces. Positioned reads treat an early end as the file having shrunk. Stream
 * reads poll in 100 ms steps, calling `waited` between them so a caller can stop waiting.
 */
#include "platform/fileread.h"

#include <poll.h>

#include <system_error>

#include "platform/syscalls.h"

namespace {

thread_local std::unique_ptr<char[]> spareRoom;  // the thread's last buffer's

}  // namespace

PieceBuffer::PieceBuffer()
    : bytes_(spareRoom ? std::move(spareRoom) : std::make_unique_for_overwrite<char[]>(kSize)) {}

PieceBuffer::~PieceBuffer() {
  // The slot keeps one buffer per thread; a second buffer freed while it is full is released.
  if (bytes_ && !spareRoom) spareRoom = std::move(bytes_);
}

std::size_t ReadAt(int fd, char* buffer, std::size_t want, std::uint64_t at) {
  const std::size_t n = ReadSomeAt(fd, buffer, want, at);
  if (n == 0) throw FileShrank();
  return n;
}

std::size_t ReadStream(int fd, char* buffer, std::size_t want, const std::function<void()>& waited) {
  while (true) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = RetryOnInterrupt([&] { return ::poll(&ready, 1, 100); });
    waited();
    if (polled < 0) throw LastSystemError();
    // A 100 ms timeout returns 0, so the loop waits again.
    if (polled == 0) continue;
    try {
      return ReadSome(fd, buffer, want);
    } catch (const std::system_error& error) {
      // EAGAIN after a ready poll means nothing could be read, so the wait starts over.
      if (error.code() != std::errc::resource_unavailable_try_again) throw;
    }
  }
}
