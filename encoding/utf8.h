// UTF-8 sequences read one at a time, and the quick pass over a text's
// ASCII and two-byte characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// How many bytes of the sequence at `p` (of `n` available) are well-formed so
// far, and its character when all of them are.
struct Sequence {
  int valid = 0;    // bytes that are a well-formed start of a sequence
  int length = 0;   // the sequence's full length; 0 for a lead byte that starts none
  char32_t c = 0xFFFD;  // U+FFFD, the replacement character
};

Sequence ReadSequence(const unsigned char* p, std::size_t n);

// Passes over sixteen bytes at a time while they hold only ASCII and whole
// two-byte characters, as a Russian text in UTF-8 does, adding those
// characters to `twoByte`; stops at a block it cannot take. `p` is at a
// character's start.
const unsigned char* AsciiAndTwoByteBlocks(const unsigned char* p, const unsigned char* end,
                                           std::uint64_t& twoByte);

// Appends a character's UTF-8 bytes.
void AppendUtf8(std::string& out, char32_t c);
