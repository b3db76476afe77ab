// A disk that fails, simulated by pointing the program's system calls
// elsewhere for as long as a SimulatedCalls lives.
#pragma once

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
