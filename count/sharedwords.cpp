#include "count/sharedwords.h"

#include <algorithm>

void SharedWords::Add(const WordList& words, const std::vector<std::uint64_t>& counts, std::uint64_t first) {
  used_.store(true, std::memory_order_relaxed);
  // Grouped by shard first, so that each shard is locked once.
  std::vector<WordList::Key> keys(words.size());
  std::array<std::vector<std::uint32_t>, 1 << kShardBits> byShard;
  for (std::uint32_t i = 0; i < words.size(); ++i) {
    WordList::MakeKey(words[i], false, keys[i]);
    byShard[ShardOf(keys[i].hash)].push_back(i);
  }
  // Parts that hand over together start at different shards.
  const std::size_t start = static_cast<std::size_t>(first >> 40) % shards_.size();
  for (std::size_t n = 0; n < shards_.size(); ++n) {
    const std::size_t s = (start + n) % shards_.size();
    Shard& shard = shards_[s];
    const std::lock_guard guard(shard.lock);
    for (std::uint32_t i : byShard[s]) {
      const std::size_t at = shard.words.Add(words[i], keys[i], counts[i]);
      if (at == shard.firstOrder.size()) {
        shard.firstOrder.push_back(first + i);
      } else {
        shard.firstOrder[at] = std::min(shard.firstOrder[at], first + i);
      }
    }
  }
}

std::pair<WordList, std::vector<std::uint64_t>> SharedWords::TakeInOrder() {
  struct Entry {
    std::uint64_t order;
    std::uint32_t shard, index;
  };
  std::vector<Entry> entries;
  std::array<std::vector<std::uint64_t>, 1 << kShardBits> shardCounts;
  std::size_t total = 0;
  for (const Shard& shard : shards_) total += shard.words.size();
  entries.reserve(total);
  for (std::uint32_t s = 0; s < shards_.size(); ++s) {
    Shard& shard = shards_[s];
    shardCounts[s] = shard.words.Counts();
    shard.words.DropLookup();
    for (std::uint32_t i = 0; i < shard.firstOrder.size(); ++i) entries.push_back({shard.firstOrder[i], s, i});
    std::vector<std::uint64_t>().swap(shard.firstOrder);
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });

  std::pair<WordList, std::vector<std::uint64_t>> inOrder;
  auto& [words, counts] = inOrder;
  words.DropLookup();
  counts.reserve(entries.size());
  for (const Entry& e : entries) {
    words.PushBack(shards_[e.shard].words[e.index]);
    counts.push_back(shardCounts[e.shard][e.index]);
  }
  for (Shard& shard : shards_) shard.words = WordList(64);
  return inOrder;
}
