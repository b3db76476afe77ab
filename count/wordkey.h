// A word's key, as the word list looks words up: its letters made small
// eight at a time and packed into numbers, and the hash of such numbers.
// Inline: the tally makes a key for every word it finds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "count/options.h"

namespace wordkey {

inline constexpr std::uint64_t kSmall = 0x2020202020202020ull;  // OR-ed in, makes letters small
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
inline constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Full;

// What makes eight letters small besides OR 0x20: 0x10 for each Ё among them.
inline std::uint64_t YoShift(std::uint64_t letters) {
  const std::uint64_t x = letters ^ (kCapitalYo * 0x0101010101010101ull);
  const std::uint64_t capitalYo = ~(((x & kLowBits) + kLowBits) | x) & kHighBits;  // 0x80 where a byte is Ё
  return capitalYo >> 3;
}

// Eight letters made small: A-Z and А-Я by OR 0x20, Ё by OR 0x30. The bytes
// 0x80-0xBF take no OR 0x20 (it would make ђ є), so these letters must come
// small already; only words of the rare letters do, made small by the table.
inline std::uint64_t Small8(std::uint64_t letters) {
  const std::uint64_t upperHalfLow = letters & ~(letters << 1) & kHighBits;  // 0x80 where a byte is 0x80-0xBF
  return letters | (kSmall & ~(upperHalfLow >> 2)) | YoShift(letters);
}

// The first n (at most 8) bytes at p, little-endian, zero-padded. Built from
// whole loads: a byte-wise copy would stall the reload that follows it.
inline std::uint64_t Load8(const char* p, std::size_t n) {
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
inline std::uint64_t SmallLetters(std::string_view word, std::size_t first, std::size_t n) {
  if (n == 0) return 0;
  return Small8(Load8(word.data() + first, n)) & (~std::uint64_t{0} >> (64 - 8 * n));  // the zero padding stays 0
}

// The 128-bit product of a and b, its halves XOR-ed: each bit of the result
// hangs on nearly every bit of both, for one multiplication.
inline std::uint64_t FoldedProduct(std::uint64_t a, std::uint64_t b) {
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
inline constexpr std::uint64_t kHashLow = 0xA0761D6478BD642Full;
inline constexpr std::uint64_t kHashHigh = 0xE7037ED1A0B428DBull;
inline constexpr std::uint64_t kHashRest = 0x8EBC6AF09C88C60Full;

// The hash of a key's 16 bytes; a word of more than 16 letters mixes its rest in.
inline std::uint64_t KeyHash(std::uint64_t low, std::uint64_t high) {
  return FoldedProduct(low ^ kHashLow, high ^ kHashHigh);
}

// Row n keeps the first n of 16 bytes. Aligned, so that a row is read by
// the instruction that uses it rather than loaded first.
alignas(16) inline constexpr std::array<std::array<unsigned char, 16>, 17> kKeepBytes = [] {
  std::array<std::array<unsigned char, 16>, 17> keep{};
  for (std::size_t n = 0; n <= 16; ++n) {
    for (std::size_t i = 0; i < n; ++i) keep[n][i] = 0xFF;
  }
  return keep;
}();

}  // namespace wordkey
