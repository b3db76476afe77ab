#include "encoding/russianblocks.h"

#include <cstdint>
#include <vector>

#include "encoding/charmap.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Writes the bytes of `shown` whose bit in `kept` is set, in order, at `w`
// (which has 16 bytes of room); returns the end of what it wrote.
using Compactor = char* (*)(__m128i shown, unsigned kept, char* w);

char* CompactByteByByte(__m128i shown, unsigned kept, char* w) {
  alignas(16) char bytes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), shown);
  for (int i = 0; i < 16; ++i) {
    *w = bytes[i];
    w += (kept >> i) & 1;
  }
  return w;
}

// For each set of kept bytes among eight, the shuffle that gathers them.
struct GatherTable {
  alignas(16) std::uint64_t shuffle[256] = {};
  constexpr GatherTable() {
    for (unsigned kept = 0; kept < 256; ++kept) {
      std::uint64_t order = 0x8080808080808080ull;  // 0x80: a zero byte
      for (unsigned from = 0, to = 0; from < 8; ++from) {
        if (!(kept >> from & 1)) continue;
        order = (order & ~(0xFFull << (8 * to))) | std::uint64_t(from) << (8 * to);
        ++to;
      }
      shuffle[kept] = order;
    }
  }
};

__attribute__((target("ssse3,popcnt"))) char* CompactByShuffle(__m128i shown, unsigned kept, char* w) {
  static constexpr GatherTable table;
  const unsigned low = kept & 0xFF, high = kept >> 8 & 0xFF;
  const __m128i lowBytes = _mm_shuffle_epi8(shown, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&table.shuffle[low])));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(w), lowBytes);
  w += __builtin_popcount(low);
  const __m128i highBytes =
      _mm_shuffle_epi8(_mm_srli_si128(shown, 8), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&table.shuffle[high])));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(w), highBytes);
  return w + __builtin_popcount(high);
}

// Whether the processor has the shuffle (SSSE3, nearly every x86-64 since 2006).
bool HasShuffle() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
}
#endif

#if defined(__SSE2__)
// The character whose bytes start at `at`: ASCII, or one of two bytes.
inline char32_t CharacterAt(const unsigned char* at) {
  return *at < 0x80 ? char32_t(*at) : char32_t(*at & 0x1F) << 6 | (at[1] & 0x3F);
}

// Sixteen bytes at a time while they hold only ASCII and the Russian alphabet
// (two-byte characters led by D0 or D1), each written as its Windows-1251
// byte: every character is found from its own bytes, so none waits on the
// one before. A block always ends 16 bytes on: a character whose lead ends
// it is taken with its continuation, the next block's first byte, which that
// block then skips; so where a block starts never waits on the block before
// either. Stops at a block it cannot take.
template <Compactor compact>
[[gnu::always_inline]] inline void RussianBlocksWith(const unsigned char*& from, const unsigned char* end, char*& to,
                                                     char32_t& last) {
  // Kept in registers: the bytes stored through `w` could alias `from` and
  // `to`, which the compiler would then store and load again in every block.
  const unsigned char* p = from;
  char* w = to;
  const __m128i ones = _mm_set1_epi8(-1);
  const unsigned char* lastCharacter = nullptr;
  int carried = 0;  // 1 when the block before took this block's first byte
  while (end - p >= 17) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const __m128i ascii = _mm_cmpgt_epi8(bytes, ones);
    const __m128i second = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xD1)));
    const __m128i lead = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xD0))), second);
    const __m128i continuation =
        _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xC0))), _mm_set1_epi8(static_cast<char>(0x80)));
    const int leads = _mm_movemask_epi8(lead);
    const int continuations = _mm_movemask_epi8(continuation);
    const int endsInLead = leads >> 15;
    const int continuedPast = (p[16] & 0xC0) == 0x80;
    if ((_mm_movemask_epi8(ascii) | leads | continuations) != 0xFFFF ||
        continuations != (((leads << 1) & 0xFFFF) | carried) || endsInLead > continuedPast) {
      break;
    }
    // U+0400 + index: а-я and А-Я (0x10-0x4F) are index + 0xB0, ё (0x51) 0xB8, Ё (0x01) 0xA8.
    const __m128i index = _mm_add_epi8(_mm_and_si128(next, _mm_set1_epi8(0x3F)), _mm_and_si128(second, _mm_set1_epi8(0x40)));
    const __m128i fromA = _mm_sub_epi8(index, _mm_set1_epi8(0x10));
    const __m128i alphabet = _mm_and_si128(_mm_cmpgt_epi8(fromA, ones), _mm_cmplt_epi8(fromA, _mm_set1_epi8(0x40)));
    const __m128i small = _mm_cmpeq_epi8(index, _mm_set1_epi8(0x51));
    const __m128i capital = _mm_cmpeq_epi8(index, _mm_set1_epi8(0x01));
    if ((_mm_movemask_epi8(_mm_or_si128(alphabet, _mm_or_si128(small, capital))) & leads) != leads) break;
    const __m128i letter = _mm_or_si128(
        _mm_and_si128(alphabet, _mm_add_epi8(index, _mm_set1_epi8(static_cast<char>(0xB0)))),
        _mm_or_si128(_mm_and_si128(small, _mm_set1_epi8(static_cast<char>(0xB8))),
                     _mm_and_si128(capital, _mm_set1_epi8(static_cast<char>(0xA8)))));
    const __m128i shown = _mm_or_si128(_mm_and_si128(ascii, bytes), _mm_andnot_si128(ascii, letter));
    const int kept = ~continuations & 0xFFFF;
    w = compact(shown, static_cast<unsigned>(kept), w);
    // Never 0: every continuation follows a lead it keeps.
    lastCharacter = p + (31 - __builtin_clz(static_cast<unsigned>(kept)));
    carried = endsInLead;
    p += 16;
  }
  p += carried;  // the continuation the last block took
  from = p;
  to = w;
  // Only the last block's last character is needed: taken from its bytes
  // once, rather than by a branch as unpredictable as the text in every block.
  if (lastCharacter) last = CharacterAt(lastCharacter);
}

// The loop compiled for SSSE3, the shuffle inlined into it for every block:
// only a function of that target may take it in, hence flatten.
__attribute__((target("ssse3,popcnt"), flatten)) void RussianBlocksByShuffle(const unsigned char*& p,
                                                                            const unsigned char* end, char*& w,
                                                                            char32_t& last) {
  RussianBlocksWith<CompactByShuffle>(p, end, w, last);
}

void RussianBlocksByteByByte(const unsigned char*& p, const unsigned char* end, char*& w, char32_t& last) {
  RussianBlocksWith<CompactByteByByte>(p, end, w, last);
}

// The same sixty-four bytes at a time, by AVX-512: its masks take the place
// of the movemasks, and VBMI2's compress gathers the kept bytes at once.
__attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi2,popcnt"))) void RussianBlocksByCompress(
    const unsigned char*& from, const unsigned char* end, char*& to, char32_t& last) {
  const unsigned char* p = from;  // in registers, as above
  char* w = to;
  const unsigned char* lastCharacter = nullptr;
  std::uint64_t carried = 0;  // 1 when the block before took this block's first byte
  while (end - p >= 65) {
    const __m512i bytes = _mm512_loadu_si512(p);
    const __m512i next = _mm512_loadu_si512(p + 1);
    const __mmask64 ascii = ~_mm512_movepi8_mask(bytes);
    const __mmask64 second = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(static_cast<char>(0xD1)));
    const __mmask64 leads = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(static_cast<char>(0xD0))) | second;
    const __mmask64 continuations = _mm512_cmpeq_epi8_mask(
        _mm512_and_si512(bytes, _mm512_set1_epi8(static_cast<char>(0xC0))), _mm512_set1_epi8(static_cast<char>(0x80)));
    const std::uint64_t endsInLead = leads >> 63;
    const std::uint64_t continuedPast = (p[64] & 0xC0) == 0x80;
    if ((ascii | leads | continuations) != ~std::uint64_t{0} || continuations != (leads << 1 | carried) ||
        endsInLead > continuedPast) {
      break;
    }
    // U+0400 + index: а-я and А-Я (0x10-0x4F) are index + 0xB0, ё (0x51) 0xB8, Ё (0x01) 0xA8.
    const __m512i low = _mm512_and_si512(next, _mm512_set1_epi8(0x3F));
    const __m512i index = _mm512_mask_add_epi8(low, second, low, _mm512_set1_epi8(0x40));
    const __mmask64 alphabet =
        _mm512_cmplt_epu8_mask(_mm512_sub_epi8(index, _mm512_set1_epi8(0x10)), _mm512_set1_epi8(0x40));
    const __mmask64 small = _mm512_cmpeq_epi8_mask(index, _mm512_set1_epi8(0x51));
    const __mmask64 capital = _mm512_cmpeq_epi8_mask(index, _mm512_set1_epi8(0x01));
    if (((alphabet | small | capital) & leads) != leads) break;
    __m512i shown = _mm512_mask_add_epi8(bytes, alphabet & leads, index, _mm512_set1_epi8(static_cast<char>(0xB0)));
    shown = _mm512_mask_mov_epi8(shown, small & leads, _mm512_set1_epi8(static_cast<char>(0xB8)));
    shown = _mm512_mask_mov_epi8(shown, capital & leads, _mm512_set1_epi8(static_cast<char>(0xA8)));
    const std::uint64_t kept = ~continuations;
    // The output has a byte of room for every byte read: 64 bytes stored here never pass it.
    _mm512_storeu_si512(w, _mm512_maskz_compress_epi8(kept, shown));
    w += __builtin_popcountll(kept);
    lastCharacter = p + (63 - __builtin_clzll(kept));  // never 0, as above
    carried = endsInLead;
    p += 64;
  }
  p += carried;  // the continuation the last block took
  from = p;
  to = w;
  if (lastCharacter) last = CharacterAt(lastCharacter);
}

bool HasCompress() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}
#endif

// Whether the table maps ASCII to itself and the Russian alphabet as the
// sixteen-byte path computes it, none of them changed by NFC.
bool RussianBlocksAgree() {
  const auto& table = CharTable();
  const auto is = [&](char32_t c, int byte) { return table[c] == byte; };  // no kComposes bit either
  bool all = is(0x401, 0xA8) && is(0x451, 0xB8);
  for (char32_t c = 0; c < 0x80; ++c) all = all && is(c, static_cast<int>(c));
  for (char32_t c = 0x410; c < 0x450; ++c) all = all && is(c, static_cast<int>(c - 0x410 + 0xC0));
  return all;
}

}  // namespace

std::vector<RussianBlocksPass> RussianBlocksPasses() {
  std::vector<RussianBlocksPass> passes;
  if (!RussianBlocksAgree()) return passes;
#if defined(__SSE2__)
  if (HasCompress()) passes.push_back(RussianBlocksByCompress);
  if (HasShuffle()) passes.push_back(RussianBlocksByShuffle);
  passes.push_back(RussianBlocksByteByByte);
#endif
  return passes;
}

RussianBlocksPass RussianBlocks() {
  static const RussianBlocksPass pass = [] {
    const std::vector<RussianBlocksPass> passes = RussianBlocksPasses();
    return passes.empty() ? nullptr : passes.front();
  }();
  return pass;
}
