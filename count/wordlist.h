// The list of a text's distinct words: a hash table that counts each word
// as it comes and keeps the words in order of first appearance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "count/options.h"
#include "count/wordkey.h"
#include "platform/hugepages.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Distinct words in order of first appearance, with their counts.
//
// Words are letters of the letter sets, in either case: OR-ing a letter's byte
// with 0x20 gives its small form (A-Z to a-z, 0xC0-0xDF to 0xE0-0xFF, ё to
// itself; Ё takes 0x10 more, found eight letters at a time), so a word is
// lower-cased as it is hashed, compared and stored, without a copy.
// Lookup is through an open-addressing hash table whose slots hold a word's
// key (a word of up to 16 letters is its own key) and its count, so counting
// a word of up to 16 letters touches one slot only.
class WordList {
 public:
  // `slots`, a power of two, is where the lookup starts.
  explicit WordList(std::size_t slots = 1024) : slots_(slots) {}

  std::size_t size() const { return starts_.size() - 1; }
  // The word in small letters.
  std::string_view operator[](std::size_t i) const {
    return std::string_view(arena_).substr(starts_[i], starts_[i + 1] - starts_[i]);
  }

  // What a word is looked up by: its small letters, zero-padded to 16
  // (letters are never 0, so the padding tells the length), and its hash. A
  // longer word keeps 15 letters and kLongerMark.
  struct Key {
    std::uint64_t low = 0, high = 0;
    std::uint32_t hash = 0;
  };
  // Starts loading the slot where a word of this hash is looked up first.
  void Prefetch(std::uint32_t hash) const;
  // Starts loading where word i lies in the store: the first step of reading
  // words in an order of their own, the word's letters the second.
  void PrefetchPlace(std::size_t i) const { __builtin_prefetch(&starts_[i]); }
  // Adds `count` occurrences of `word`, appending it when it is new; returns
  // the word's place in the list.
  std::size_t Add(std::string_view word, const Key& key, std::uint64_t count);
  // The same for a word whose key is not yet made, as lists are joined.
  std::size_t Add(std::string_view word, std::uint64_t count) { return Add(word, MakeKey(word), count); }
  // The place of a word in small letters, if it is listed; none in a list without lookup.
  std::optional<std::size_t> Find(std::string_view word) const;
  // The count of every word, in list order.
  std::vector<std::uint64_t> Counts() const;
  // Calls visit(i, key, count) for every word i, in no particular order.
  template <typename Visit>
  void ForEachWord(Visit&& visit) const;
  // Makes room for `words` distinct words at once, sparing the table's growth.
  void Reserve(std::size_t words);
  // Empties the list, keeping its memory for the words to come.
  void Clear();

  // Once every word is in, the lookup can go: what is left is the list.
  // A list without lookup is only read, or grown by PushBack.
  void DropLookup();
  // Appends a word, in small letters, to a list without lookup.
  void PushBack(std::string_view smallWord);
  // Makes room in a list without lookup for words of `letters` letters in all.
  void ReserveList(std::size_t words, std::size_t letters);
  // Gives a list without lookup one again (its words' counts 0), so that
  // words can be found in it, or added.
  void MakeLookup();
  // The letters of all the words.
  std::size_t Letters() const { return arena_.size(); }

 private:
  static constexpr std::size_t kInSlot = 16;
  // A table of up to this many slots (4 MiB) stays in the cache, mostly.
  static constexpr std::size_t kCachedSlots = std::size_t{1} << 17;
  struct alignas(32) Slot {
    std::uint64_t low = 0, high = 0;  // as in Key
    std::uint32_t hash = 0;
    std::uint32_t index = kFree;
    std::uint64_t count = 0;
  };
  static constexpr std::uint32_t kFree = UINT32_MAX;
  // The last byte of the key of a word of more than 16 letters: no letter.
  static constexpr std::uint64_t kLongerMark = std::uint64_t{0x01} << 56;
  static_assert(sizeof(Slot) == 32);
  // The table as it stands, held in registers where words are counted.
  struct SlotView {
    Slot* data;
    std::size_t mask;
    void Prefetch(std::uint32_t hash) const { __builtin_prefetch(&data[hash & mask]); }
  };
  SlotView Slots() { return {slots_.data(), slots_.size() - 1}; }

  // The tally makes keys and adds words inline, where it finds them.
  friend class WordTally;
  friend class SentenceWords;  // numbers the words of phrases as the tally counts words
  // The key of a word of up to 16 letters with 16 bytes to read from its
  // start, made without branches.
  static Key ShortKey(std::string_view word);
  // The key of any word: kept out of the loop that finds words, so that it
  // takes none of its registers.
  [[gnu::noinline]] static Key MakeKey(std::string_view word);
  // Refreshes `table` when the word is new, as the table may grow.
  std::size_t AddInline(SlotView& table, std::string_view word, const Key& key, std::uint64_t count);
  // Lists a new word whose key is in `slot`.
  [[gnu::noinline]] std::size_t Append(std::string_view word, std::uint64_t count, Slot& slot);
  [[gnu::noinline]] bool Matches(const Slot& slot, std::string_view word) const;
  void Grow();
  Slot& FreeSlot(std::uint32_t hash);

  std::string arena_;                       // the words' small letters, back to back
  std::vector<std::size_t> starts_ = {0};   // where each word starts, then the end
  std::vector<Slot, HugePageAllocator<Slot>> slots_;  // linear probing
};

inline void WordList::Prefetch(std::uint32_t hash) const {
  __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

template <typename Visit>
void WordList::ForEachWord(Visit&& visit) const {
  for (const Slot& slot : slots_) {
    if (slot.index != kFree) visit(slot.index, Key{slot.low, slot.high, slot.hash}, slot.count);
  }
}

[[gnu::always_inline]] inline WordList::Key WordList::ShortKey(std::string_view word) {
  const std::size_t n = word.size();
  Key key;
  // The first 16 bytes made small and cut to the word's letters, without
  // branches: short words come in every length.
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(word.data()));
  const __m128i yoShift = _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(kCapitalYo))),
                                        _mm_set1_epi8(0x10));
  __m128i small = _mm_or_si128(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), yoShift);
  small = _mm_and_si128(small, _mm_loadu_si128(reinterpret_cast<const __m128i*>(wordkey::kKeepBytes[n].data())));
  // Stored whole: built from its halves, the compiler would join them again.
  static_assert(offsetof(Key, low) == 0 && offsetof(Key, high) == 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&key), small);
#else
  std::uint64_t first, second, keepLow, keepHigh;
  std::memcpy(&first, word.data(), 8);
  std::memcpy(&second, word.data() + 8, 8);
  std::memcpy(&keepLow, wordkey::kKeepBytes[n].data(), 8);
  std::memcpy(&keepHigh, wordkey::kKeepBytes[n].data() + 8, 8);
  key.low = (first | wordkey::kSmall | wordkey::YoShift(first)) & keepLow;
  key.high = (second | wordkey::kSmall | wordkey::YoShift(second)) & keepHigh;
#endif
  // The letters, zero-padded, tell the word's length too.
  key.hash = static_cast<std::uint32_t>(wordkey::KeyHash(key.low, key.high));
  return key;
}

// Most words are found in the first slots they look at: that path is inlined
// where words are counted, and appending a new word is not.
[[gnu::always_inline]] inline std::size_t WordList::AddInline(SlotView& table, std::string_view word, const Key& key,
                                                              std::uint64_t count) {
  for (std::size_t pos = key.hash & table.mask;; pos = (pos + 1) & table.mask) {
    Slot& slot = table.data[pos];
    // A free slot's key is 0, which no word's is: the word found is looked
    // for first. The hash is not compared: a word of up to 16 letters is its
    // key, and a longer one is compared letter by letter.
    if (slot.low == key.low && slot.high == key.high && (word.size() <= kInSlot || Matches(slot, word))) {
      slot.count += count;
      return slot.index;
    }
    if (slot.index == kFree) {
      // The key is stored here, from registers: passed to Append, it would
      // be stored for every word looked up.
      slot.low = key.low;
      slot.high = key.high;
      slot.hash = key.hash;
      const std::size_t index = Append(word, count, slot);
      table = Slots();  // the table may have grown
      return index;
    }
  }
}
