// The word scan's kernel: which bytes of a 64-byte block are letters, by
// SSE2 compares 16 bytes at a time, or byte by byte where SSE2 is missing.
// Included where the scan runs, so that it is inlined into the scan's loop.
#pragma once

#include <bit>
#include <cstdint>

#include "count/wordscan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Bit i is set when byte i of the 64-byte block is a letter.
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
