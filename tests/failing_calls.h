// A disk that fails, simulated by pointing the program's system calls
// elsewhere for as long as a SimulatedCalls lives.
#pragma once

#include <unistd.h>

#include <cerrno>

#include "platform/syscalls.h"

class SimulatedCalls {
 public:
  SimulatedCalls() = default;
  ~SimulatedCalls() { Calls() = RealCalls(); }
  SimulatedCalls(const SimulatedCalls&) = delete;
  SimulatedCalls& operator=(const SimulatedCalls&) = delete;
};

// Reads that fail with EIO at once.
inline ssize_t FailingRead(int, void*, std::size_t) {
  errno = EIO;
  return -1;
}
inline ssize_t FailingPread(int, void*, std::size_t, off_t) {
  errno = EIO;
  return -1;
}

// Writes that go through, their bytes added up in `countedBytes`.
inline std::size_t countedBytes = 0;
inline ssize_t CountedWrite(int fd, const void* bytes, std::size_t size) {
  const ssize_t n = ::write(fd, bytes, size);
  if (n > 0) countedBytes += static_cast<std::size_t>(n);
  return n;
}
