/*
 * Reads and writes UTF-8 one character at a time, and scans text sixteen bytes at a time while it
 * holds only ASCII and two-byte characters. ReadSequence takes a sequence's length from its lead
 * byte, then adds six bits for each continuation byte that falls in the allowed range. It counts
 * how many bytes are well-formed so far, so a caller can tell a sequence cut off at a piece's end
 * from a malformed one. Without SSE2, AsciiAndTwoByteBlocks returns `p` unchanged.
 */
#include "encoding/utf8.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The length of the UTF-8 sequence that `lead` starts; 0 when no sequence starts so.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

Sequence ReadSequence(const unsigned char* p, std::size_t n) {
  Sequence s;
  s.length = SequenceLength(p[0]);
  if (s.length == 0) return s;
  s.valid = 1;
  if (s.length == 1) {
    s.c = p[0];
    return s;
  }
  // The lead keeps 0x7F >> length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  char32_t c = p[0] & (0x7F >> s.length);
  // Stops after `n` bytes, so E2 82 with n = 2 gives valid 2 of length 3, and c stays U+FFFD.
  for (int i = 1; i < s.length && static_cast<std::size_t>(i) < n; ++i) {
    const unsigned char next = p[i];
    // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (i == 1) {
      if (p[0] == 0xE0) low = 0xA0;
      if (p[0] == 0xED) high = 0x9F;
      if (p[0] == 0xF0) low = 0x90;
      if (p[0] == 0xF4) high = 0x8F;
    }
    // `valid` counts only the bytes before the bad one, and c stays U+FFFD.
    if (next < low || next > high) return s;
    c = (c << 6) | (next & 0x3F);
    ++s.valid;
  }
  // For example, D0 B0 gives 0x10, then (0x10 << 6) | 0x30 = U+0430.
  if (s.valid == s.length) s.c = c;
  return s;
}

const unsigned char* AsciiAndTwoByteBlocks(const unsigned char* p, const unsigned char* end,
                                           std::uint64_t& twoByte) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Leads C2-DF, compared as signed bytes after a flip of the top bit.
    const __m128i flipped = _mm_xor_si128(bytes, _mm_set1_epi8(static_cast<char>(0x80)));
    // After the flip, C2 becomes 0x42 and DF becomes 0x5F, so the signed range 0x41 < x < 0x60
    // picks out exactly C2-DF.
    const __m128i lead = _mm_and_si128(_mm_cmpgt_epi8(flipped, _mm_set1_epi8(0xC2 - 0x80 - 1)),
                                       _mm_cmplt_epi8(flipped, _mm_set1_epi8(0xDF - 0x80 + 1)));
    const __m128i continuation =
        _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xC0))), _mm_set1_epi8(static_cast<char>(0x80)));
    const int nonAscii = _mm_movemask_epi8(bytes);
    int leads = _mm_movemask_epi8(lead);
    const int continuations = _mm_movemask_epi8(continuation);
    // A lead in the last byte has its continuation in the next block.
    const int length = leads & 0x8000 ? 15 : 16;
    const int inBlock = (1 << length) - 1;
    leads &= inBlock;
    // Every non-ASCII byte must be a lead or a continuation, and the continuations must be exactly
    // the leads shifted by one. A stray continuation, or a lead without its continuation, stops
    // the scan.
    if ((nonAscii & inBlock) != ((leads | continuations) & inBlock) || (continuations & inBlock) != leads << 1) break;
    twoByte += static_cast<std::uint64_t>(std::popcount(static_cast<unsigned>(leads)));
    p += length;
  }
#else
  static_cast<void>(end), static_cast<void>(twoByte);
#endif
  return p;
}


void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
