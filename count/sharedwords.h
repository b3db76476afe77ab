// The words of a parallel count, gathered from its parts into one list, so
// that memory does not grow with the number of parts.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "count/tally.h"

// Words are kept in shards chosen by hash, each behind a lock of its own, so
// parts hand over their words at the same time without waiting on each other.
// Each word keeps the order of its first appearance: its part, then its place
// among that part's words.
class SharedWords {
 public:
  // The order of a part's `n`th word (counting every word the part ever
  // listed); parts are numbered in the order of the text.
  static std::uint64_t Order(std::uint64_t part, std::uint64_t n) { return part << 40 | n; }

  // Adds a part's listed words with their counts; the first of them has
  // order `first`, the rest follow in list order.
  void Add(const WordList& words, const std::vector<std::uint64_t>& counts, std::uint64_t first);

  // Whether any words were added.
  bool Used() const { return used_.load(std::memory_order_relaxed); }

  // All the words in order of first appearance, and their counts. Leaves
  // this empty.
  std::pair<WordList, std::vector<std::uint64_t>> TakeInOrder();

 private:
  static constexpr int kShardBits = 5;
  struct Shard {
    std::mutex lock;
    WordList words{64};
    std::vector<std::uint64_t> firstOrder;  // by word
  };
  static std::size_t ShardOf(std::uint32_t hash) { return hash >> (32 - kShardBits); }

  std::array<Shard, 1 << kShardBits> shards_;
  std::atomic<bool> used_{false};
};
