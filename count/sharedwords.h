// The words of a parallel count, gathered from its parts into one list, so
// that memory does not grow with the number of parts.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "count/wordlist.h"

// Words are kept in shards chosen by hash, each behind a lock of its own, so
// parts hand over their words at the same time without waiting on each other.
// Each word keeps the order of its first appearance, as numbers that the
// parts give it; the least number a word was given is its order.
class SharedWords {
 public:
  // The order of a word first seen in the text's `part` as the `n`th word of
  // the list it was counted in; parts are numbered in the order of the text.
  static std::uint64_t Order(std::uint64_t part, std::uint64_t n) { return part << 40 | n; }

  // `expectedWords` distinct words are made room for at once.
  explicit SharedWords(std::size_t expectedWords = 0);

  // Adds listed words with their counts and orders (by list index).
  void Add(const WordList& words, const std::vector<std::uint64_t>& orders);
  // Whether any words were added.
  bool Used() const { return used_.load(std::memory_order_relaxed); }

  // All the words with their counts, in order of first appearance when
  // `ordered` (a report sorted by count or alphabet needs no order). Leaves
  // this empty.
  std::pair<WordList, std::vector<std::uint64_t>> Take(bool ordered);

 private:
  static constexpr int kShardBits = 5;
  struct Shard {
    std::mutex lock;
    WordList words{64};
    std::vector<std::uint64_t> firstOrder;  // by word
  };
  static std::size_t ShardOf(std::uint32_t hash) { return hash >> (32 - kShardBits); }

  std::array<Shard, 1 << kShardBits> shards_;
  std::size_t wordsPerShard_;
  std::atomic<bool> used_{false};
  std::atomic<std::uint32_t> nextStart_{0};
};

// A list of words, with their counts, and their orders by list index.
struct OrderedList {
  WordList words;
  std::vector<std::uint64_t> orders;
};

// The words of a few lists gathered into the first of them with their counts,
// then put in order of first appearance when `ordered`: for lists that were
// never handed over, as they already fit in memory together.
std::pair<WordList, std::vector<std::uint64_t>> Gather(std::vector<OrderedList> lists, bool ordered);
