// An open file descriptor, closed when it goes.
#pragma once

#include <unistd.h>

#include <utility>

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  // A negative descriptor, such as a failed open's -1 or a moved-from object's, is never closed.
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Moving leaves the source at -1, so only one object closes the descriptor.
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};
