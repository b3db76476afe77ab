#include "count/sharedwords.h"

#include <algorithm>

SharedWords::SharedWords(std::size_t expectedWords) : wordsPerShard_(expectedWords / (1 << kShardBits)) {}

void SharedWords::Add(const WordList& words, const std::vector<std::uint64_t>& orders) {
  used_.store(true, std::memory_order_relaxed);
  const std::vector<std::uint64_t> counts = words.Counts();  // Grouped by shard first, so that each shard is locked once.
  std::vector<WordList::Key> keys(words.size());
  std::array<std::vector<std::uint32_t>, 1 << kShardBits> byShard;
  for (std::uint32_t i = 0; i < words.size(); ++i) {
    WordList::MakeKey(words[i], false, keys[i]);
    byShard[ShardOf(keys[i].hash)].push_back(i);
  }
  // Threads that hand over together start at different shards.
  const std::size_t start = nextStart_.fetch_add(1, std::memory_order_relaxed) % shards_.size();
  for (std::size_t n = 0; n < shards_.size(); ++n) {
    const std::size_t s = (start + n) % shards_.size();
    Shard& shard = shards_[s];
    const std::lock_guard guard(shard.lock);
    // Made room for by the threads that use it, rather than all at once.
    if (shard.words.size() == 0) shard.words.Reserve(wordsPerShard_);
    for (std::uint32_t i : byShard[s]) {
      const std::size_t at = shard.words.Add(words[i], keys[i], counts[i]);
      if (at == shard.firstOrder.size()) {
        shard.firstOrder.push_back(orders[i]);
      } else {
        shard.firstOrder[at] = std::min(shard.firstOrder[at], orders[i]);
      }
    }
  }
}

namespace {

// A word's order, and where it is.
struct Entry {
  std::uint64_t order;
  std::uint32_t list, index;
};

// The words in order, copied from where `entries` say they are.
template <typename WordAt, typename CountAt>
std::pair<WordList, std::vector<std::uint64_t>> InOrder(std::vector<Entry>& entries, std::size_t letters,
                                                        WordAt wordAt, CountAt countAt) {
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
  std::pair<WordList, std::vector<std::uint64_t>> inOrder{WordList(1), {}};
  auto& [words, counts] = inOrder;
  words.DropLookup();
  words.ReserveList(entries.size(), letters);
  counts.reserve(entries.size());
  for (const Entry& e : entries) {
    words.PushBack(wordAt(e));
    counts.push_back(countAt(e));
  }
  return inOrder;
}

}  // namespace

std::pair<WordList, std::vector<std::uint64_t>> SharedWords::TakeInOrder() {
  std::vector<Entry> entries;
  std::array<std::vector<std::uint64_t>, 1 << kShardBits> shardCounts;
  std::size_t total = 0, letters = 0;
  for (const Shard& shard : shards_) {
    total += shard.words.size();
    letters += shard.words.Letters();
  }
  entries.reserve(total);
  for (std::uint32_t s = 0; s < shards_.size(); ++s) {
    Shard& shard = shards_[s];
    shardCounts[s] = shard.words.Counts();
    shard.words.DropLookup();
    for (std::uint32_t i = 0; i < shard.firstOrder.size(); ++i) entries.push_back({shard.firstOrder[i], s, i});
    std::vector<std::uint64_t>().swap(shard.firstOrder);
  }
  auto inOrder = InOrder(
      entries, letters, [&](const Entry& e) { return shards_[e.list].words[e.index]; },
      [&](const Entry& e) { return shardCounts[e.list][e.index]; });
  for (Shard& shard : shards_) shard.words = WordList(64);
  return inOrder;
}

std::pair<WordList, std::vector<std::uint64_t>> GatherInOrder(std::vector<OrderedList> lists) {
  OrderedList& first = lists.front();
  for (std::size_t l = 1; l < lists.size(); ++l) {
    const OrderedList& list = lists[l];
    const std::vector<std::uint64_t> listCounts = list.words.Counts();
    for (std::size_t i = 0; i < list.words.size(); ++i) {
      const std::size_t at = first.words.Add(list.words[i], listCounts[i]);
      if (at == first.orders.size()) {
        first.orders.push_back(list.orders[i]);
      } else {
        first.orders[at] = std::min(first.orders[at], list.orders[i]);
      }
    }
  }
  const std::vector<std::uint64_t> counts = first.words.Counts();
  std::vector<Entry> entries(first.orders.size());
  for (std::uint32_t i = 0; i < entries.size(); ++i) entries[i] = {first.orders[i], 0, i};
  return InOrder(
      entries, first.words.Letters(), [&](const Entry& e) { return first.words[e.index]; }, [&](const Entry& e) { return counts[e.index]; });
}
