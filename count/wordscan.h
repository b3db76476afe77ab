// Finding a text's words: runs of letters of the chosen languages, in either
// case, found 64 bytes at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "count/options.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Whether a byte of 0x80-0xBF is one besides ё and Ё: a rare letter, a soft
// hyphen or no letter at all. Words holding one are counted off the quick path.
bool IsRareByte(unsigned char byte);

class WordScanner {
 public:
  // `yoRare`: ё and Ё are rare bytes too, for words that take е for them.
  explicit WordScanner(int lang, bool yoRare = false);

  // Whether words holding the byte are counted off the quick path.
  bool IsRare(unsigned char byte) const {
    return letters_[byte] && (IsRareByte(byte) || (yoRare_ && (byte | 0x10) == kSmallYo));
  }

  // Whether the byte belongs to a word: a letter of the set, in either case, or a soft hyphen.
  bool IsLetter(unsigned char byte) const { return letters_[byte]; }

  // Bit i is set when byte i of the 64 bytes at `block` is a letter; in
  // `rare`, when it is a rare letter or a soft hyphen.
  [[gnu::always_inline]] inline std::uint64_t LetterMask(const unsigned char* block, std::uint64_t& rare) const;

  // A word that runs on past the bytes scanned, and whether it holds a rare byte.
  struct OpenWord {
    const unsigned char* start = nullptr;
    bool rare = false;
  };

  // Calls onWord(start, stop, rare) for each word of [begin, end) that ends
  // before `end`, `rare` telling whether it holds a rare letter or a soft
  // hyphen; a word that runs to `end` is left open and returned. `open` is a
  // word that runs in from before `begin`.
  template <typename OnWord>
  [[gnu::always_inline]] inline OpenWord Scan(const unsigned char* begin, const unsigned char* end, OpenWord open,
                                       OnWord&& onWord) const;

 private:
  // A block with a rare byte, or the rest of a word that has one: each word
  // told whether it holds one. Out of the quick loop, which it seldom takes.
  template <typename OnWord>
  [[gnu::noinline, gnu::cold]] static void ScanRareBlock(const unsigned char* base, std::uint64_t rare,
                                                         std::uint64_t starts, std::uint64_t ends, OpenWord& open,
                                                         OnWord& onWord);

  LetterSet letters_{};  // by byte, either case
  bool latin_, cyrillic_, yoRare_;
};

// By SSE2 compares 16 bytes at a time, or byte by byte where SSE2 is missing.
inline std::uint64_t WordScanner::LetterMask(const unsigned char* block, std::uint64_t& rare) const {
#if defined(__SSE2__)
  // (b | 0x20) in a-z or in 0xE0-0xFF, compared as signed bytes after a flip of the top bit.
  const __m128i small = _mm_set1_epi8(0x20);
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i latinLow = _mm_set1_epi8(static_cast<char>(('a' - 1) ^ 0x80));
  const __m128i latinHigh = _mm_set1_epi8(static_cast<char>(('z' + 1) ^ 0x80));
  const __m128i cyrillicLow = _mm_set1_epi8(static_cast<char>(0xDF ^ 0x80));
  // ё and Ё are the bytes that OR 0x10 makes 0xB8 (0x98 | 0x20 would be 0xB8 too).
  const __m128i yoBit = _mm_set1_epi8(0x10);
  const __m128i yo = _mm_set1_epi8(static_cast<char>(kSmallYo));
  std::uint64_t mask = 0;
  // Where every byte of 0xC0-0xFF and ё is a letter, a byte with its top bit
  // set that is no letter is one of 0x80-0xBF but ё: one movemask tells them.
  // Elsewhere they are told apart by two more vector operations.
  const bool byLetters = cyrillic_ && !yoRare_;
  std::uint64_t high = 0;
  __m128i upperHalfLow = _mm_setzero_si128();  // top bit set where a byte is 0x80-0xBF, but for ё and Ё
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
    const __m128i x = _mm_xor_si128(_mm_or_si128(bytes, small), flip);
    const __m128i isYo = _mm_cmpeq_epi8(_mm_or_si128(bytes, yoBit), yo);
    __m128i letter = _mm_setzero_si128();
    if (latin_) letter = _mm_and_si128(_mm_cmpgt_epi8(x, latinLow), _mm_cmplt_epi8(x, latinHigh));
    if (cyrillic_) letter = _mm_or_si128(letter, _mm_or_si128(_mm_cmpgt_epi8(x, cyrillicLow), isYo));
    mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(letter))) << (16 * i);
    if (byLetters) {
      high |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(bytes))) << (16 * i);
    } else {
      // The top bit set and the next clear (adding a byte to itself brings its next bit up).
      const __m128i notRare = yoRare_ ? _mm_add_epi8(bytes, bytes) : _mm_or_si128(_mm_add_epi8(bytes, bytes), isYo);
      upperHalfLow = _mm_or_si128(upperHalfLow, _mm_andnot_si128(notRare, bytes));
    }
  }
  rare = 0;
  // Such bytes are few in most texts: punctuation of the code page (« » — … №) more often than a rare letter.
  if (byLetters ? (high & ~mask) != 0 : _mm_movemask_epi8(upperHalfLow) != 0) [[unlikely]] {
    for (int i = 0; i < 64; ++i) rare |= std::uint64_t(IsRare(block[i])) << i;
  }
  return mask | rare;
#else
  std::uint64_t mask = 0;
  rare = 0;
  for (int i = 0; i < 64; ++i) {
    mask |= static_cast<std::uint64_t>(letters_[block[i]]) << i;
    rare |= static_cast<std::uint64_t>(IsRare(block[i])) << i;
  }
  return mask;
#endif
}

template <typename OnWord>
void WordScanner::ScanRareBlock(const unsigned char* base, std::uint64_t rare, std::uint64_t starts,
                                std::uint64_t ends, OpenWord& open, OnWord& onWord) {
  // Bits [from, to) of the block.
  const auto bits = [](int from, int to) { return (~0ull << from) & ~(~0ull << to); };
  if (open.start && ends) {
    const int stop = std::countr_zero(ends);
    onWord(open.start, base + stop, open.rare || (rare & bits(0, stop)) != 0);
    ends &= ends - 1;
    open = {};
  } else if (open.start) {
    open.rare = open.rare || rare != 0;  // the word runs through the block
  }
  for (; ends; ends &= ends - 1) {
    const int start = std::countr_zero(starts), stop = std::countr_zero(ends);
    onWord(base + start, base + stop, (rare & bits(start, stop)) != 0);
    starts &= starts - 1;
  }
  if (starts) {
    const int start = std::countr_zero(starts);
    open = {base + start, (rare >> start) != 0};
  }
}

template <typename OnWord>
WordScanner::OpenWord WordScanner::Scan(const unsigned char* begin, const unsigned char* end, OpenWord open,
                                        OnWord&& onWord) const {
  constexpr std::uint64_t kTop = 1ull << 63;
  bool previousIsLetter = open.start != nullptr;
  // A block's words run from a letter after a separator (a start) to a
  // separator after a letter (an end); starts and ends alternate.
  const auto block = [&](const unsigned char* base, std::uint64_t letters, std::uint64_t rare, std::size_t length) {
    const std::uint64_t before = letters << 1 | std::uint64_t(previousIsLetter);
    std::uint64_t starts = letters & ~before;
    std::uint64_t ends = ~letters & before;
    if (length < 64) ends &= (1ull << length) - 1;  // past the end nothing has ended
    previousIsLetter = letters >> 63;
    if (!(rare | std::uint64_t(open.rare))) [[likely]] {
      if (open.start && ends) {  // the first end is that of the word running in
        onWord(open.start, base + std::countr_zero(ends), false);
        ends &= ends - 1;
        open.start = nullptr;
      }
      for (; ends; ends &= ends - 1) {
        // Each end has its start before it. The top bit spares the test of
        // starts for 0, which the compiler would make a branch.
        onWord(base + std::countr_zero(starts | kTop), base + std::countr_zero(ends), false);
        starts &= starts - 1;
      }
      if (starts) open.start = base + std::countr_zero(starts);
      return;
    }
    ScanRareBlock(base, rare, starts, ends, open, onWord);
  };
  const unsigned char* p = begin;
  if (end - p >= 64) {
    // Each block's letters are found while the block before is counted, so
    // that its words can start as soon as the loop over the words before
    // ends, in a branch the processor cannot foresee.
    std::uint64_t rare = 0;
    for (std::uint64_t letters = LetterMask(p, rare);;) {
      const bool more = end - p >= 128;
      std::uint64_t nextRare = 0;
      const std::uint64_t next = more ? LetterMask(p + 64, nextRare) : 0;
      block(p, letters, rare, 64);
      p += 64;
      if (!more) break;
      letters = next;
      rare = nextRare;
    }
  }
  if (p < end) {
    unsigned char last[64] = {};
    std::memcpy(last, p, static_cast<std::size_t>(end - p));
    // The copy's letters are found in place of the text's, which stay the word's bytes.
    std::uint64_t rare = 0;
    const std::uint64_t letters = LetterMask(last, rare);
    block(p, letters, rare, static_cast<std::size_t>(end - p));
  }
  return open;
}
