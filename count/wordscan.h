// Finding a text's words: runs of letters of the chosen languages, in either
// case, found 64 bytes at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "count/options.h"

class WordScanner {
 public:
  explicit WordScanner(int lang);

  bool IsLetter(unsigned char byte) const { return letters_[byte]; }

  // Bit i is set when byte i of the 64 bytes at `block` is a letter.
  std::uint64_t LetterMask(const unsigned char* block) const;

  // Calls onWord(start, stop) for each word of [begin, end) that ends before
  // `end`; a word that runs to `end` is left open and its start returned
  // (nullptr when none is). `open` is a word that runs in from before `begin`.
  template <typename OnWord>
  const unsigned char* Scan(const unsigned char* begin, const unsigned char* end, const unsigned char* open,
                            OnWord&& onWord) const;

 private:
  LetterSet letters_{};  // by byte, either case
  bool latin_, cyrillic_;
};

template <typename OnWord>
const unsigned char* WordScanner::Scan(const unsigned char* begin, const unsigned char* end, const unsigned char* open,
                                       OnWord&& onWord) const {
  constexpr std::uint64_t kTop = 1ull << 63;
  bool previousIsLetter = open != nullptr;
  // A block's words run from a letter after a separator (a start) to a
  // separator after a letter (an end); starts and ends alternate.
  const auto block = [&](const unsigned char* base, std::uint64_t letters, std::size_t length) {
    const std::uint64_t before = letters << 1 | std::uint64_t(previousIsLetter);
    std::uint64_t starts = letters & ~before;
    std::uint64_t ends = ~letters & before;
    if (length < 64) ends &= (1ull << length) - 1;  // past the end nothing has ended
    if (open && ends) {  // the first end is that of the word running in
      onWord(open, base + std::countr_zero(ends));
      ends &= ends - 1;
      open = nullptr;
    }
    for (; ends; ends &= ends - 1) {
      // Each end has its start before it. The top bit spares the test of
      // starts for 0, which the compiler would make a branch.
      onWord(base + std::countr_zero(starts | kTop), base + std::countr_zero(ends));
      starts &= starts - 1;
    }
    if (starts) open = base + std::countr_zero(starts);
    previousIsLetter = letters >> 63;
  };
  const unsigned char* p = begin;
  if (end - p >= 64) {
    // Each block's letters are found while the block before is counted, so
    // that its words can start as soon as the loop over the words before
    // ends, in a branch the processor cannot foresee.
    for (std::uint64_t letters = LetterMask(p);;) {
      const bool more = end - p >= 128;
      const std::uint64_t next = more ? LetterMask(p + 64) : 0;
      block(p, letters, 64);
      p += 64;
      if (!more) break;
      letters = next;
    }
  }
  if (p < end) {
    unsigned char last[64] = {};
    std::memcpy(last, p, static_cast<std::size_t>(end - p));
    // The copy's letters are found in place of the text's, which stay the word's bytes.
    block(p, LetterMask(last), static_cast<std::size_t>(end - p));
  }
  return open;
}
