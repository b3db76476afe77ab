#include "count/wordlist.h"

#include <algorithm>
#include <bit>
#include <new>
#include <utility>

#include "encoding/codepage.h"

namespace {

// Compares a word in either case with one in small letters.
bool SameWord(std::string_view word, std::string_view small) {
  if (word.size() != small.size()) return false;
  std::size_t i = 0;
  for (; i + 8 <= word.size(); i += 8) {
    if (wordkey::Small8(wordkey::Load8(word.data() + i, 8)) != wordkey::Load8(small.data() + i, 8)) return false;
  }
  const std::size_t rest = word.size() - i;
  return rest == 0 || wordkey::SmallLetters(word, i, rest) == wordkey::Load8(small.data() + i, rest);
}

}  // namespace

// Any word's key, read byte by byte: a word at a piece's end, or one of more
// than 16 letters. Such a word keeps its first 15 letters in its key and
// then a byte that is no letter, so that no shorter word has that key; its
// rest is hashed in.
WordList::Key WordList::MakeKey(std::string_view word) {
  const std::size_t n = word.size();
  Key key;
  key.low = wordkey::SmallLetters(word, 0, std::min<std::size_t>(n, 8));
  if (n <= kInSlot) {
    key.high = n > 8 ? wordkey::SmallLetters(word, 8, n - 8) : 0;
    key.hash = static_cast<std::uint32_t>(wordkey::KeyHash(key.low, key.high));
    return key;
  }
  constexpr std::size_t kLettersInKey = kInSlot - 1;
  key.high = wordkey::SmallLetters(word, 8, kLettersInKey - 8) | kLongerMark;
  std::uint64_t h = wordkey::KeyHash(key.low, key.high);
  for (std::size_t at = kLettersInKey; at < n; at += 8) {
    const std::uint64_t letters = wordkey::SmallLetters(word, at, std::min<std::size_t>(n - at, 8));
    h = wordkey::FoldedProduct(h ^ letters, wordkey::kHashRest);
  }
  key.hash = static_cast<std::uint32_t>(h);
  return key;
}

// For a word of more than 16 letters whose key matches the slot's: the slot
// holds a word of more than 16 letters too.
bool WordList::Matches(const Slot& slot, std::string_view word) const { return SameWord(word, (*this)[slot.index]); }

std::size_t WordList::Add(std::string_view word, const Key& key, std::uint64_t count) {
  SlotView table = Slots();
  return AddInline(table, word, key, count);
}

// A word is added whole or not at all: when memory runs out, the list and
// the table stay as they were, so that a count that shares them can stop
// cleanly. A table that cannot grow goes on fuller for a while.
std::size_t WordList::Append(std::string_view word, std::uint64_t count, Slot& found) {
  Slot* slot = &found;
  if (size() * 8 >= slots_.size() * 7) {
    // Only after growing failed: grown now, or nothing changes.
    const Slot key = std::exchange(found, Slot{});
    Grow();
    slot = &FreeSlot(key.hash);
    slot->low = key.low;
    slot->high = key.high;
    slot->hash = key.hash;
  }
  const std::size_t at = arena_.size();
  try {
    arena_.resize(at + word.size());
    starts_.push_back(at + word.size());
  } catch (...) {
    arena_.resize(at);
    *slot = Slot{};
    throw;
  }
  std::transform(word.begin(), word.end(), arena_.begin() + static_cast<std::ptrdiff_t>(at),
                 [](char c) { return static_cast<char>(cp1251::ToLower(static_cast<unsigned char>(c))); });
  const auto index = static_cast<std::uint32_t>(size() - 1);
  slot->index = index;
  slot->count = count;
  if (size() * 5 > slots_.size() * 4) {  // at most 80% full: a small table stays in cache
    try {
      Grow();
    } catch (const std::bad_alloc&) {
      // Tried again at the next new word; the table has room yet.
    }
  }
  return index;
}

WordList::Slot& WordList::FreeSlot(std::uint32_t hash) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t pos = hash & mask;
  while (slots_[pos].index != kFree) pos = (pos + 1) & mask;
  return slots_[pos];
}

std::optional<std::size_t> WordList::Find(std::string_view word) const {
  if (slots_.empty()) return std::nullopt;
  const Key key = MakeKey(word);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t pos = key.hash & mask;; pos = (pos + 1) & mask) {
    const Slot& slot = slots_[pos];
    if (slot.index == kFree) return std::nullopt;
    if (slot.low == key.low && slot.high == key.high && (word.size() <= kInSlot || Matches(slot, word))) return slot.index;
  }
}

std::vector<std::uint64_t> WordList::Counts() const {
  std::vector<std::uint64_t> counts(size());
  for (const Slot& slot : slots_) {
    if (slot.index != kFree) counts[slot.index] = slot.count;
  }
  return counts;
}

void WordList::Reserve(std::size_t words) {
  // Half full at most, to begin with: fewer words collide, and most are found in the first slot they look at.
  const std::size_t slots = std::bit_ceil(2 * words + 1);
  if (slots > slots_.size() && size() == 0) slots_.assign(slots, Slot{});
  // The list gets twice the room: room never used costs no memory, while
  // outgrowing it would copy the list and touch twice its memory.
  starts_.reserve(2 * words + 1);
  arena_.reserve(2 * words * 8);
}

void WordList::Clear() {
  arena_.clear();
  starts_.resize(1);
  std::fill(slots_.begin(), slots_.end(), Slot{});
}

void WordList::DropLookup() { decltype(slots_)().swap(slots_); }

void WordList::ReserveList(std::size_t words, std::size_t letters) {
  starts_.reserve(words + 1);
  arena_.reserve(letters);
}

void WordList::PushBack(std::string_view smallWord) {
  arena_ += smallWord;
  starts_.push_back(arena_.size());
}

void WordList::MakeLookup() {
  if (!slots_.empty()) return;
  slots_.assign(std::bit_ceil(2 * size() + 2), Slot{});  // half full at most, as Reserve makes it
  for (std::size_t i = 0; i < size(); ++i) {
    const Key key = MakeKey((*this)[i]);
    Slot& slot = FreeSlot(key.hash);
    slot.low = key.low;
    slot.high = key.high;
    slot.hash = key.hash;
    slot.index = static_cast<std::uint32_t>(i);
  }
}

void WordList::Grow() {
  // Made beside the old table, which stays whole when there is no memory for it.
  decltype(slots_) grown(slots_.size() * 2, Slot{});
  const std::size_t mask = grown.size() - 1;
  for (const Slot& slot : slots_) {
    if (slot.index == kFree) continue;
    std::size_t pos = slot.hash & mask;
    while (grown[pos].index != kFree) pos = (pos + 1) & mask;
    grown[pos] = slot;
  }
  slots_.swap(grown);
}
