// The tally of a count run: every word of a text counted, the distinct words
// that pass the length limits kept in order of first appearance.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "count/options.h"
#include "count/wordscan.h"
#include "platform/hugepages.h"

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

// Appends a word as the list holds it: in small letters, its soft hyphens
// dropped, and with е for ё when `yoAsE`. Appends nothing for soft hyphens alone.
void AppendSmallWord(std::string& out, std::string_view word, bool yoAsE);

class WordTally {
 public:
  // `textSize`, when known, makes room at once for the words such a text
  // usually holds.
  explicit WordTally(const CountOptions& options, std::uint64_t textSize = 0);
  // The distinct words a text of `textSize` bytes usually holds.
  static std::size_t UsualWords(std::uint64_t textSize);
  // A finished tally of words counted elsewhere: `words` in order of first
  // appearance, `counts` in the same order.
  WordTally(const CountOptions& options, WordList words, std::vector<std::uint64_t> counts, std::uint64_t totalWords,
            std::uint64_t textLength);

  // The tally the same text gives under `options`, made from its finished
  // tally under both alphabets without length limits, in order of first
  // appearance: each of its words gives its runs of the chosen letters, in
  // turn, each counted as often as the word was. Lets a list be made again
  // for other options without reading the text again.
  static WordTally Relisted(const WordTally& all, const CountOptions& options);

  // The tally of groups of the words of a finished tally counted without
  // length limits: word i belongs to group groupOf[i] (in small letters),
  // whose count is the sum of its words' counts; the groups in order of
  // their first word's appearance, those the length limits of `options` pass.
  static WordTally Grouped(const WordTally& words, const CountOptions& options,
                           const std::vector<std::string>& groupOf);

  // Feeds the next piece of the text; a word may run on into the next piece.
  void Feed(std::string_view piece);
  // Ends the text: a word that runs to its end is counted, and WordCounts
  // is complete.
  void Finish();
  // Counts a word that runs to the end of the last piece, as if the text
  // ended there, and goes on with the pieces that follow.
  void EndWord();
  // The finished list, taken away: the tally keeps only its totals.
  WordList TakeWords() { return std::exchange(wordList_, WordList(1)); }
  // Forgets the listed words, keeping the totals; between pieces only.
  void ForgetWords() { wordList_.Clear(); }

  bool IsLetter(unsigned char byte) const { return scanner_.IsLetter(byte); }
  bool TextEmpty() const { return textLength_ == 0; }
  // Whether the last piece ended inside a word.
  bool WordOpen() const { return !openWord_.empty(); }
  std::uint64_t TotalWords() const { return totalWords_; }
  std::uint64_t TextLength() const { return textLength_; }
  const WordList& Words() const { return wordList_; }
  const std::vector<std::uint64_t>& WordCounts() const { return wordCounts_; }

 private:
  struct PendingWord {
    std::string_view word;  // in the piece being fed
    WordList::Key key;
  };
  static constexpr std::size_t kBatch = 32;  // words looked up together in a large table

  void FeedWords(const unsigned char* begin, const unsigned char* end);
  template <bool kLimited, bool kBatched>
  void FeedWordsWithin(const unsigned char* begin, const unsigned char* end);
  void CountPending(WordList::SlotView& table, std::size_t waiting);
  std::uint64_t AddRareWord(std::string_view word);
  void CountOpenWord();
  bool PassesLimits(std::size_t length) const;

  WordScanner scanner_;
  bool yoAsE_ = false;
  // The lengths listed: from shortest_ to shortest_ + spread_.
  std::size_t shortest_ = 1;
  std::size_t spread_ = SIZE_MAX;
  bool lengthLimited_ = false;
  std::string openWord_;  // the letters that end the last piece
  std::string rareWord_;  // room for a word made small off the quick path
  std::array<PendingWord, kBatch> pending_;
  std::uint64_t textLength_ = 0;
  std::uint64_t totalWords_ = 0;
  WordList wordList_;
  std::vector<std::uint64_t> wordCounts_;
};
