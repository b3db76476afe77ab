#include "count/sharedwords.h"

#include <algorithm>

namespace {

// Notes the order of the word at `at` of a list: a new word's is the one
// given, a word seen before keeps the least.
void NoteOrder(std::vector<std::uint64_t>& orders, std::size_t at, std::uint64_t order) {
  if (at == orders.size()) {
    orders.push_back(order);
  } else {
    orders[at] = std::min(orders[at], order);
  }
}

// A word's order, and where it is.
struct Entry {
  std::uint64_t order;
  std::uint32_t list, index;
};

// The words copied from where `entries` say they are, in order when `ordered`.
template <typename WordAt, typename CountAt>
std::pair<WordList, std::vector<std::uint64_t>> Copied(std::vector<Entry>& entries, bool ordered, std::size_t letters,
                                                       WordAt wordAt, CountAt countAt) {
  if (ordered) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
  }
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

SharedWords::SharedWords(std::size_t expectedWords) : wordsPerShard_(expectedWords / (1 << kShardBits)) {}

void SharedWords::Add(const WordList& words, const std::vector<std::uint64_t>& orders) {
  used_.store(true, std::memory_order_relaxed);
  // Grouped by shard first, so that each shard is locked once; the keys are
  // the list's own.
  struct Handed {
    WordList::Key key;
    std::uint64_t count;
    std::uint32_t index;
  };
  std::array<std::vector<Handed>, 1 << kShardBits> byShard;
  for (auto& handed : byShard) handed.reserve(words.size() / byShard.size() * 5 / 4 + 16);  // hashes spread evenly
  words.ForEachWord([&](std::size_t i, const WordList::Key& key, std::uint64_t count) {
    byShard[ShardOf(key.hash)].push_back({key, count, static_cast<std::uint32_t>(i)});
  });
  // Threads that hand over together start at different shards.
  const std::size_t start = nextStart_.fetch_add(1, std::memory_order_relaxed) % shards_.size();
  for (std::size_t n = 0; n < shards_.size(); ++n) {
    const std::size_t s = (start + n) % shards_.size();
    Shard& shard = shards_[s];
    const std::lock_guard guard(shard.lock);
    // Made room for by the threads that use it, rather than all at once.
    if (shard.words.size() == 0) shard.words.Reserve(wordsPerShard_);
    const std::vector<Handed>& handed = byShard[s];
    for (std::size_t h = 0; h < handed.size(); ++h) {
      constexpr std::size_t kAhead = 8;  // so that the table's cache misses overlap
      if (h + kAhead < handed.size()) shard.words.Prefetch(handed[h + kAhead].key.hash);
      const Handed& word = handed[h];
      // Room for the order first: a word added without one would leave the
      // shard's two lists out of step when memory runs out.
      if (shard.firstOrder.size() == shard.firstOrder.capacity()) shard.firstOrder.reserve(2 * shard.firstOrder.size() + 64);
      NoteOrder(shard.firstOrder, shard.words.Add(words[word.index], word.key, word.count), orders[word.index]);
    }
  }
}

std::pair<WordList, std::vector<std::uint64_t>> SharedWords::Take(bool ordered) {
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
  auto taken = Copied(
      entries, ordered, letters, [&](const Entry& e) { return shards_[e.list].words[e.index]; },
      [&](const Entry& e) { return shardCounts[e.list][e.index]; });
  for (Shard& shard : shards_) shard.words = WordList(64);
  return taken;
}

std::pair<WordList, std::vector<std::uint64_t>> Gather(std::vector<OrderedList> lists, bool ordered) {
  OrderedList& first = lists.front();
  for (std::size_t l = 1; l < lists.size(); ++l) {
    const OrderedList& list = lists[l];
    list.words.ForEachWord([&](std::size_t i, const WordList::Key& key, std::uint64_t count) {
      const std::size_t at = first.words.Add(list.words[i], key, count);
      if (ordered) NoteOrder(first.orders, at, list.orders[i]);  // else no order is asked for
    });
  }
  std::vector<std::uint64_t> counts = first.words.Counts();
  if (!ordered) {
    first.words.DropLookup();
    return {std::move(first.words), std::move(counts)};
  }
  std::vector<Entry> entries(first.orders.size());
  for (std::uint32_t i = 0; i < entries.size(); ++i) entries[i] = {first.orders[i], 0, i};
  return Copied(
      entries, true, first.words.Letters(), [&](const Entry& e) { return first.words[e.index]; },
      [&](const Entry& e) { return counts[e.index]; });
}
