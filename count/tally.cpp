#include "count/tally.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "encoding/codepage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint64_t kSmall = 0x2020202020202020ull;  // OR-ed in, makes letters small
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Full;

// What makes eight letters small besides OR 0x20: 0x10 for each Ё among them.
std::uint64_t YoShift(std::uint64_t letters) {
  const std::uint64_t x = letters ^ (kCapitalYo * 0x0101010101010101ull);
  const std::uint64_t capitalYo = ~(((x & kLowBits) + kLowBits) | x) & kHighBits;  // 0x80 where a byte is Ё
  return capitalYo >> 3;
}

// Eight letters made small: A-Z and А-Я by OR 0x20, Ё by OR 0x30. The bytes
// 0x80-0xBF take no OR 0x20 (it would make ђ є), so these letters must come
// small already; only words of the rare letters do, made small by the table.
std::uint64_t Small8(std::uint64_t letters) {
  const std::uint64_t upperHalfLow = letters & ~(letters << 1) & kHighBits;  // 0x80 where a byte is 0x80-0xBF
  return letters | (kSmall & ~(upperHalfLow >> 2)) | YoShift(letters);
}

// The first n (at most 8) bytes at p, little-endian, zero-padded. Built from
// whole loads: a byte-wise copy would stall the reload that follows it.
std::uint64_t Load8(const char* p, std::size_t n) {
  const auto byte = [p](std::size_t i) { return std::uint64_t(static_cast<unsigned char>(p[i])); };
  if (n >= 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    return bytes;
  }
  if (n >= 4) {
    std::uint32_t low, high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + n - 4, 4);
    return low | std::uint64_t(high) << (8 * (n - 4));
  }
  if (n == 0) return 0;
  return byte(0) | byte(n / 2) << (8 * (n / 2)) | byte(n - 1) << (8 * (n - 1));
}

// Letters first to first+n (at most 8) of a word, as small letters packed into
// a number, zero-padded; letters are never 0, so the padding tells the length.
std::uint64_t SmallLetters(std::string_view word, std::size_t first, std::size_t n) {
  if (n == 0) return 0;
  return Small8(Load8(word.data() + first, n)) & (~std::uint64_t{0} >> (64 - 8 * n));  // the zero padding stays 0
}

// Compares a word in either case with one in small letters.
bool SameWord(std::string_view word, std::string_view small) {
  if (word.size() != small.size()) return false;
  std::size_t i = 0;
  for (; i + 8 <= word.size(); i += 8) {
    if (Small8(Load8(word.data() + i, 8)) != Load8(small.data() + i, 8)) return false;
  }
  const std::size_t rest = word.size() - i;
  return rest == 0 || SmallLetters(word, i, rest) == Load8(small.data() + i, rest);
}

// The 128-bit product of a and b, its halves XOR-ed: each bit of the result
// hangs on nearly every bit of both, for one multiplication.
std::uint64_t FoldedProduct(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ using Wide = unsigned __int128;  // GCC's and Clang's, not the standard's
  const Wide product = static_cast<Wide>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
#else
  const std::uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32, bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow;
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
  const std::uint64_t high = aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
  return (a * b) ^ high;
#endif
}

// Odd numbers with bytes that are no letters (0x2F, 0x03, 0x0F), so that no
// key XOR-ed with them makes a factor of 0.
constexpr std::uint64_t kHashLow = 0xA0761D6478BD642Full;
constexpr std::uint64_t kHashHigh = 0xE7037ED1A0B428DBull;
constexpr std::uint64_t kHashRest = 0x8EBC6AF09C88C60Full;

// The hash of a key's 16 bytes; a word of more than 16 letters mixes its rest in.
std::uint64_t KeyHash(std::uint64_t low, std::uint64_t high) { return FoldedProduct(low ^ kHashLow, high ^ kHashHigh); }

// Row n keeps the first n of 16 bytes.
constexpr std::array<std::array<unsigned char, 16>, 17> kKeepBytes = [] {
  std::array<std::array<unsigned char, 16>, 17> keep{};
  for (std::size_t n = 0; n <= 16; ++n) {
    for (std::size_t i = 0; i < n; ++i) keep[n][i] = 0xFF;
  }
  return keep;
}();

}  // namespace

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
  small = _mm_and_si128(small, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepBytes[n].data())));
  // Stored whole: built from its halves, the compiler would join them again.
  static_assert(offsetof(Key, low) == 0 && offsetof(Key, high) == 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&key), small);
#else
  std::uint64_t first, second, keepLow, keepHigh;
  std::memcpy(&first, word.data(), 8);
  std::memcpy(&second, word.data() + 8, 8);
  std::memcpy(&keepLow, kKeepBytes[n].data(), 8);
  std::memcpy(&keepHigh, kKeepBytes[n].data() + 8, 8);
  key.low = (first | kSmall | YoShift(first)) & keepLow;
  key.high = (second | kSmall | YoShift(second)) & keepHigh;
#endif
  // The letters, zero-padded, tell the word's length too.
  key.hash = static_cast<std::uint32_t>(KeyHash(key.low, key.high));
  return key;
}

// Any word's key, read byte by byte: a word at a piece's end, or one of more
// than 16 letters. Such a word keeps its first 15 letters in its key and
// then a byte that is no letter, so that no shorter word has that key; its
// rest is hashed in.
WordList::Key WordList::MakeKey(std::string_view word) {
  const std::size_t n = word.size();
  Key key;
  key.low = SmallLetters(word, 0, std::min<std::size_t>(n, 8));
  if (n <= kInSlot) {
    key.high = n > 8 ? SmallLetters(word, 8, n - 8) : 0;
    key.hash = static_cast<std::uint32_t>(KeyHash(key.low, key.high));
    return key;
  }
  constexpr std::size_t kLettersInKey = kInSlot - 1;
  key.high = SmallLetters(word, 8, kLettersInKey - 8) | kLongerMark;
  std::uint64_t h = KeyHash(key.low, key.high);
  for (std::size_t at = kLettersInKey; at < n; at += 8) {
    h = FoldedProduct(h ^ SmallLetters(word, at, std::min<std::size_t>(n - at, 8)), kHashRest);
  }
  key.hash = static_cast<std::uint32_t>(h);
  return key;
}

// For a word of more than 16 letters whose key matches the slot's: the slot
// holds a word of more than 16 letters too.
bool WordList::Matches(const Slot& slot, std::string_view word) const { return SameWord(word, (*this)[slot.index]); }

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

WordTally::WordTally(const CountOptions& options, std::uint64_t textSize)
    : scanner_(options.Lang, options.YoAsE), yoAsE_(options.YoAsE) {
  // Compared as numbers: a Min of 0 or below is no limit, a Max of 0 is none,
  // and a Max below 2 lets nothing pass.
  const std::size_t shortest = options.Min > 0 ? std::size_t(options.Min) + 1 : 1;
  const std::size_t longest = options.Max == 0 ? SIZE_MAX : options.Max > 1 ? std::size_t(options.Max) - 1 : 0;
  lengthLimited_ = shortest > 1 || longest != SIZE_MAX;
  if (longest >= shortest) {
    shortest_ = shortest;
    spread_ = longest - shortest;
  } else {
    shortest_ = SIZE_MAX;  // no length is listed
    spread_ = 0;
  }
  wordList_.Reserve(UsualWords(textSize));
}

std::size_t WordTally::UsualWords(std::uint64_t textSize) {
  // A text's vocabulary grows about as the square root of its length: 40
  // thousand distinct words in 44 MB of English or Russian prose.
  // Room is made for at most the vocabulary of 256 MiB: a larger text may be
  // a sparse file of a few words, and a table that must grow still can.
  constexpr std::uint64_t kLargestGuess = std::uint64_t{1} << 28;
  return static_cast<std::size_t>(6 * std::sqrt(static_cast<double>(std::min(textSize, kLargestGuess))));
}

WordTally::WordTally(const CountOptions& options, WordList words, std::vector<std::uint64_t> counts,
                     std::uint64_t totalWords, std::uint64_t textLength)
    : WordTally(options) {
  textLength_ = textLength;
  totalWords_ = totalWords;
  wordList_ = std::move(words);
  wordCounts_ = std::move(counts);
}

WordTally WordTally::Grouped(const WordTally& words, const CountOptions& options,
                             const std::vector<std::string>& groupOf) {
  WordTally grouped(options);
  grouped.textLength_ = words.textLength_;
  grouped.totalWords_ = words.totalWords_;
  for (std::size_t i = 0; i < words.Words().size(); ++i) {
    const std::string& group = groupOf[i];
    if (grouped.PassesLimits(group.size())) {
      grouped.wordList_.Add(group, WordList::MakeKey(group), words.wordCounts_[i]);
    }
  }
  grouped.wordCounts_ = grouped.wordList_.Counts();
  return grouped;
}

WordTally WordTally::Relisted(const WordTally& all, const CountOptions& options) {
  WordTally relisted(options);
  relisted.textLength_ = all.textLength_;
  const WordList& words = all.Words();
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const std::uint64_t count = all.wordCounts_[i];
    const auto letter = [&](char c) { return relisted.IsLetter(static_cast<unsigned char>(c)); };
    for (auto at = word.begin(); at != word.end();) {
      const auto start = std::find_if(at, word.end(), letter);
      at = std::find_if_not(start, word.end(), letter);
      if (start == at) break;
      std::string_view run(&*start, static_cast<std::size_t>(at - start));
      relisted.totalWords_ += count;
      if (!relisted.PassesLimits(run.size())) continue;
      if (relisted.yoAsE_ && run.find(static_cast<char>(kSmallYo)) != std::string_view::npos) {
        relisted.rareWord_.clear();
        AppendSmallWord(relisted.rareWord_, run, true);
        run = relisted.rareWord_;
      }
      relisted.wordList_.Add(run, WordList::MakeKey(run), count);
    }
  }
  relisted.wordCounts_ = relisted.wordList_.Counts();
  return relisted;
}

void WordTally::Feed(std::string_view piece) {
  textLength_ += piece.size();
  const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
  const auto* const end = p + piece.size();
  // A word left open by the previous piece runs on here.
  if (!openWord_.empty()) {
    const auto* const rest = std::find_if_not(p, end, [this](unsigned char c) { return scanner_.IsLetter(c); });
    openWord_.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(rest - p));
    p = rest;
    if (p == end) return;
    CountOpenWord();
  }
  FeedWords(p, end);
}

void WordTally::FeedWords(const unsigned char* begin, const unsigned char* end) {
  // A table that stays in the cache is read at once: the processor overlaps
  // its few misses by itself. A larger one is read in batches, each slot
  // prefetched well before it is needed.
  const bool inCache = wordList_.Slots().mask < WordList::kCachedSlots;
  if (lengthLimited_) {
    inCache ? FeedWordsWithin<true, false>(begin, end) : FeedWordsWithin<true, true>(begin, end);
  } else {  // no length to test
    inCache ? FeedWordsWithin<false, false>(begin, end) : FeedWordsWithin<false, true>(begin, end);
  }
}

// The loop's state is kept in locals, so that it stays in registers: the
// stores of waiting words could alias any member.
template <bool kLimited, bool kBatched>
void WordTally::FeedWordsWithin(const unsigned char* begin, const unsigned char* end) {
  const std::size_t shortest = shortest_, spread = spread_;
  PendingWord* const pending = pending_.data();
  std::size_t waiting = 0;
  std::uint64_t words = 0;
  WordList::SlotView table = wordList_.Slots();
  // `readable`: 16 bytes may be read from the start of every word found.
  const auto counter = [&](auto readable) {
    constexpr bool kReadable = decltype(readable)::value;
    return [&](const unsigned char* start, const unsigned char* stop, bool rare) {
      if (rare) [[unlikely]] {
        if constexpr (kBatched) {  // the words before it first, for the order of first appearance
          CountPending(table, waiting);
          waiting = 0;
        }
        const auto length = static_cast<std::size_t>(stop - start);
        words += AddRareWord(std::string_view(reinterpret_cast<const char*>(start), length));
        table = wordList_.Slots();  // the table may have grown
        return;
      }
      ++words;
      const auto length = static_cast<std::size_t>(stop - start);
      if constexpr (kLimited) {
        if (length - shortest > spread) return;  // one comparison: lengths below the shortest wrap around
      }
      const std::string_view word(reinterpret_cast<const char*>(start), length);
      // Most words have up to 16 letters and 16 bytes to read from their
      // start: their key takes no branch. The others' is made out of line.
      const bool shortWord = kReadable && length <= WordList::kInSlot;
      if constexpr (kBatched) {
        PendingWord& next = pending[waiting++];
        next.word = word;
        next.key = shortWord ? WordList::ShortKey(word) : WordList::MakeKey(word);
        table.Prefetch(next.key.hash);
        if (waiting == kBatch) {
          CountPending(table, waiting);
          waiting = 0;
        }
      } else if (shortWord) {
        wordList_.AddInline(table, word, WordList::ShortKey(word), 1);
      } else {
        wordList_.Add(word, WordList::MakeKey(word), 1);
        table = wordList_.Slots();  // the table may have grown
      }
    };
  };
  // A word found in the whole blocks that end 16 bytes or more before the
  // piece's end has 16 bytes to read from its start; the few words after
  // those blocks are read byte by byte.
  const auto* const blocksEnd =
      end - begin > 16 ? begin + (end - begin - 16) / 64 * 64 : begin;
  WordScanner::OpenWord open = scanner_.Scan(begin, blocksEnd, {}, counter(std::true_type{}));
  open = scanner_.Scan(blocksEnd, end, open, counter(std::false_type{}));
  CountPending(table, waiting);  // before the piece's bytes go away
  totalWords_ += words;
  if (open.start) {
    openWord_.assign(reinterpret_cast<const char*>(open.start), static_cast<std::size_t>(end - open.start));
  }
}

void WordTally::CountPending(WordList::SlotView& table, std::size_t waiting) {
  WordList::SlotView local = table;  // in registers, not reloaded through the reference for every word
  for (std::size_t i = 0; i < waiting; ++i) wordList_.AddInline(local, pending_[i].word, pending_[i].key, 1);
  table = local;
}

void WordTally::CountOpenWord() {
  const auto* bytes = reinterpret_cast<const unsigned char*>(openWord_.data());
  if (std::any_of(bytes, bytes + openWord_.size(), [this](unsigned char c) { return scanner_.IsRare(c); })) {
    totalWords_ += AddRareWord(openWord_);
  } else {
    ++totalWords_;
    if (PassesLimits(openWord_.size())) wordList_.Add(openWord_, WordList::MakeKey(openWord_), 1);
  }
  openWord_.clear();
}

void AppendSmallWord(std::string& out, std::string_view word, bool yoAsE) {
  for (char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == kSoftHyphen) continue;
    const unsigned char small = cp1251::ToLower(byte);
    out += static_cast<char>(yoAsE && small == kSmallYo ? 0xE5 : small);  // е for ё, when asked
  }
}

// A word with a rare letter or a soft hyphen: made small by the table, its
// soft hyphens dropped. Returns whether it is a word: soft hyphens alone are none.
std::uint64_t WordTally::AddRareWord(std::string_view word) {
  rareWord_.clear();
  AppendSmallWord(rareWord_, word, yoAsE_);
  if (rareWord_.empty()) return 0;
  if (PassesLimits(rareWord_.size())) wordList_.Add(rareWord_, WordList::MakeKey(rareWord_), 1);
  return 1;
}

void WordTally::EndWord() {
  if (!openWord_.empty()) CountOpenWord();
}

void WordTally::Finish() {
  EndWord();
  wordCounts_ = wordList_.Counts();
}

bool WordTally::PassesLimits(std::size_t length) const {
  return length - shortest_ <= spread_;  // one comparison: lengths below shortest_ wrap around
}

