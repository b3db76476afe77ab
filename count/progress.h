// How far a count has read, and a request to stop it: shared between the
// count's threads and whoever watches the count.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>

// Thrown inside a count that was asked to stop.
class CountCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "The count was cancelled"; }
};

struct CountProgress {
  std::atomic<std::uint64_t> read{0};  // bytes read so far
  std::atomic<std::uint64_t> size{0};  // the file's size; 0 for a stream, whose size is unknown
  std::atomic<bool> cancel{false};

  void Add(std::uint64_t bytes) { read.fetch_add(bytes, std::memory_order_relaxed); }
  void Check() const {
    if (cancel.load(std::memory_order_relaxed)) throw CountCancelled();
  }
};
