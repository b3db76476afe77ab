// Reading a file's bytes a piece at a time: at an offset of a file of known
// size, or from a stream such as a pipe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

// Room for one piece read: left unset, as each byte is read into before it
// is used, so that a count of a small file does not clear 256 KiB a thread.
// A thread keeps the room of its last buffer for its next one: a folder's
// thousands of small files would otherwise each take 256 KiB from the heap,
// which is one for all threads, and the threads would wait on its lock.
class PieceBuffer {
 public:
  static constexpr std::size_t kSize = 1 << 18;

  PieceBuffer();
  ~PieceBuffer();
  PieceBuffer(PieceBuffer&&) = default;
  PieceBuffer& operator=(PieceBuffer&&) = default;

  char* data() { return bytes_.get(); }
  static constexpr std::size_t size() { return kSize; }

 private:
  std::unique_ptr<char[]> bytes_;
};

// A file that ends before the size it had when it was opened: someone cut it
// short while it was read.
class FileShrank : public std::exception {};

// One read into `buffer` at offset `at` of a file of known size. Throws
// std::system_error with the system's reason, FileShrank at the file's end.
std::size_t ReadAt(int fd, char* buffer, std::size_t want, std::uint64_t at);

// One read from a stream's position; 0 at its end. It waits for data in short
// steps, calling `waited` after each, which may throw to stop the wait: a
// count waiting on a pipe or a FIFO with no writer yet can be cancelled.
std::size_t ReadStream(int fd, char* buffer, std::size_t want, const std::function<void()>& waited);
