#include "platform/decode.h"

#include <iconv.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/codepage.h"
#include "platform/encodingguess.h"
#include "platform/utf16.h"
#include "platform/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr std::uint16_t kComposes = 0x100;  // NFC may change the character or join it to the one before
// A run of combining marks longer than this is composed as far as it has come,
// so that an endless run cannot take endless memory.
constexpr std::size_t kLongestSegment = 1 << 16;

const UNormalizer2* Nfc() {
  static const UNormalizer2* const nfc = [] {
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2* instance = unorm2_getNFCInstance(&error);
    return U_SUCCESS(error) ? instance : nullptr;
  }();
  return nfc;
}

// Whether NFC leaves the character as it is and joins nothing before it to it.
bool StaysAsItIs(char32_t c) {
  const UNormalizer2* nfc = Nfc();
  if (!nfc) return true;
  // Most characters are inert, joined to nothing either side: one quick
  // lookup, where the normalizer's view of a one-character string would
  // cost the decoder's table some milliseconds at every start.
  if (unorm2_isInert(nfc, static_cast<UChar32>(c))) return true;
  if (!unorm2_hasBoundaryBefore(nfc, static_cast<UChar32>(c))) return false;
  UChar units[2];
  int32_t length = 0;
  U16_APPEND_UNSAFE(units, length, c);
  UErrorCode error = U_ZERO_ERROR;
  return unorm2_isNormalized(nfc, units, length, &error) && U_SUCCESS(error);
}

const UNormalizer2* Nfkd() {
  static const UNormalizer2* const nfkd = [] {
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2* instance = unorm2_getNFKDInstance(&error);
    return U_SUCCESS(error) ? instance : nullptr;
  }();
  return nfkd;
}

constexpr unsigned char kJoiner = 0xAD;  // the soft hyphen: dropped by the count, joining what is either side
constexpr std::uint16_t kSpelled = 0x200;  // written as several letters: see Spelling

// The Windows-1251 letter of a character: a-z, A-Z or a Cyrillic letter of
// the code page; 0 for any other.
unsigned char CodePageLetter(UChar32 c) {
  if (c < 0x80) return u_isalpha(c) ? static_cast<unsigned char>(c) : 0;
  if (c < 0x400 || c >= 0x460) return 0;
  for (int b = 0x80; b < 256; ++b) {
    if (cp1251::ToUnicode(static_cast<unsigned char>(b)) == static_cast<char32_t>(c)) return static_cast<unsigned char>(b);
  }
  return 0;
}

// The code page's letters that the UTF-16 `units` decompose to, their marks
// dropped; empty when any part is no such letter.
std::string DecomposedLetters(const UChar* units, int32_t length) {
  const UNormalizer2* nfkd = Nfkd();
  UChar decomposed[64];
  UErrorCode error = U_ZERO_ERROR;
  const int32_t n = nfkd ? unorm2_normalize(nfkd, units, length, decomposed, 64, &error) : 0;
  if (!nfkd || U_FAILURE(error)) return {};
  std::string letters;
  for (int32_t i = 0; i < n;) {
    UChar32 part;
    U16_NEXT(decomposed, i, n, part);
    if (u_charType(part) == U_NON_SPACING_MARK) continue;
    const unsigned char letter = CodePageLetter(part);
    if (letter == 0) return {};
    letters += static_cast<char>(letter);
  }
  return letters;
}

// The letters of the code page that a letter it lacks stands for, or none:
// its compatibility decomposition without its marks (é is e, ﬁ is fi, ｗ is
// w, ӣ is и), else that of its case folding (ß is ss). Letters of other
// scripts stand for none.
std::string Spelling(char32_t c) {
  if (!u_isalpha(static_cast<UChar32>(c))) return {};
  UChar units[2];
  int32_t length = 0;
  U16_APPEND_UNSAFE(units, length, c);
  std::string letters = DecomposedLetters(units, length);
  if (!letters.empty()) return letters;
  UChar folded[8];
  UErrorCode error = U_ZERO_ERROR;
  const int32_t n = u_strFoldCase(folded, 8, units, length, U_FOLD_CASE_DEFAULT, &error);
  return U_SUCCESS(error) ? DecomposedLetters(folded, n) : std::string();
}

// A character the code page lacks: a combining mark, or a character that is
// invisible by default (zero-width space, joiners, word joiner), comes as a
// soft hyphen, which the count drops; a letter of the code page's letters
// with marks as that letter; anything else as '?', a separator.
std::uint16_t LackedEntry(char32_t c) {
  const int8_t type = u_charType(static_cast<UChar32>(c));
  if (type == U_NON_SPACING_MARK || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
    return kJoiner;
  }
  // Only letters that decompose or change when case-folded can stand for
  // others: two quick lookups spare a Chinese character the spelling. Korean
  // syllables and kana, which decompose into their own script, are passed by.
  if (!u_isalpha(static_cast<UChar32>(c))) return '?';
  if ((c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0xF900 && c <= 0xFAFF)) return '?';
  UChar decomposition[8];
  UErrorCode error = U_ZERO_ERROR;
  const bool decomposes = Nfkd() && unorm2_getRawDecomposition(Nfkd(), static_cast<UChar32>(c), decomposition, 8, &error) >= 0;
  if (!decomposes && !u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CHANGES_WHEN_CASEFOLDED)) return '?';
  const std::string letters = Spelling(c);
  if (letters.size() == 1) return static_cast<unsigned char>(letters[0]);
  return letters.empty() ? '?' : kSpelled;
}

// For every character of the Basic Multilingual Plane: its Windows-1251 byte
// (as LackedEntry says where the code page lacks it), kSpelled for a letter
// written as several, and kComposes unless it stays as it is.
const std::array<std::uint16_t, 0x10000>& CharTable() {
  static const auto table = [] {
    auto entries = std::make_unique<std::array<std::uint16_t, 0x10000>>();
    for (char32_t c = 0; c < 0x10000; ++c) (*entries)[c] = LackedEntry(c) | (StaysAsItIs(c) ? 0 : kComposes);
    for (int b = 0; b < 256; ++b) {
      const char32_t c = cp1251::ToUnicode(static_cast<unsigned char>(b));
      (*entries)[c] = static_cast<std::uint16_t>(((*entries)[c] & kComposes) | b);
    }
    for (char32_t c = 0xD800; c < 0xE000; ++c) (*entries)[c] = '?';  // a lone surrogate
    return entries;
  }();
  return *table;
}

std::uint16_t Entry(char32_t c) {
  if (c < 0x10000) return CharTable()[c];
  return LackedEntry(c) | (StaysAsItIs(c) ? 0 : kComposes);
}

// Writes a character's bytes.
void AppendCharacter(std::string& out, char32_t c) {
  const std::uint16_t entry = Entry(c);
  if (entry & kSpelled) {
    out += Spelling(c);
  } else {
    out.push_back(static_cast<char>(entry & 0xFF));
  }
}

// Whether the table maps ASCII to itself and the Russian alphabet as the
// sixteen-byte path computes it, none of them changed by NFC.
bool RussianBlocksAgree() {
#if !defined(__SSE2__)
  return false;
#endif
  static const bool agree = [] {
    const auto& table = CharTable();
    const auto is = [&](char32_t c, int byte) { return table[c] == byte; };  // no kComposes bit either
    bool all = is(0x401, 0xA8) && is(0x451, 0xB8);
    for (char32_t c = 0; c < 0x80; ++c) all = all && is(c, static_cast<int>(c));
    for (char32_t c = 0x410; c < 0x450; ++c) all = all && is(c, static_cast<int>(c - 0x410 + 0xC0));
    return all;
  }();
  return agree;
}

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

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

std::string EncodingName(const TextEncoding& encoding) {
  switch (encoding.kind) {
    case TextEncoding::Auto: return "auto";
    case TextEncoding::Cp1251: return "Windows-1251";
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf16: return "UTF-16";
    case TextEncoding::Utf16LE: return "UTF-16LE";
    case TextEncoding::Utf16BE: return "UTF-16BE";
    case TextEncoding::Iconv: break;
  }
  return encoding.iconvName;
}

std::optional<TextEncoding> EncodingNamed(std::string_view name) {
  std::string plain;
  for (char c : name) {
    if (c != '-' && c != '_') plain += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  if (plain == "auto") return TextEncoding{TextEncoding::Auto, {}};
  if (plain == "utf8") return TextEncoding{TextEncoding::Utf8, {}};
  if (plain == "utf16") return TextEncoding{TextEncoding::Utf16, {}};
  if (plain == "utf16le") return TextEncoding{TextEncoding::Utf16LE, {}};
  if (plain == "utf16be") return TextEncoding{TextEncoding::Utf16BE, {}};
  if (plain == "cp1251" || plain == "windows1251" || plain == "1251") return TextEncoding{TextEncoding::Cp1251, {}};
  if (name.empty()) return std::nullopt;
  const std::string iconvName(name);
  const iconv_t probe = ::iconv_open("UTF-32LE", iconvName.c_str());
  if (probe == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  ::iconv_close(probe);
  return TextEncoding{TextEncoding::Iconv, iconvName};
}

// Turns bytes of one encoding into Windows-1251: the characters are decoded,
// composed to NFC and mapped to the code page.
//
// NFC joins a character only to those before it up to the last character with
// a boundary before it (a starter). A starter is written out at once and
// taken back in the rare case that a combining character follows it; the
// starter that ends a piece is held back until the next piece shows what
// follows.
class TextDecoder::Converter {
 public:
  virtual ~Converter() = default;

  // `at`: where the piece lies in the text's bytes.
  void Convert(std::string_view piece, bool last, std::string& out, std::uint64_t at) {
    out_ = &out;
    pieceStart_ = reinterpret_cast<const unsigned char*>(piece.data());
    pieceAt_ = at;
    Decode(pieceStart_, piece.size(), last);
    if (last) {
      FlushSegment();
    } else if (starterOut_ && segment_.empty()) {
      out.pop_back();
      segment_ += starter_;
      starterOut_ = false;
    }
  }

 protected:
  // Decodes the bytes, keeping an unfinished character for the next piece.
  virtual void Decode(const unsigned char* p, std::size_t n, bool last) = 0;

  // A malformed sequence at `p` of the piece, or `before` bytes before it.
  void NoteMalformed(const unsigned char* p, std::uint64_t before = 0) {
    NoteMalformedAt(pieceAt_ + static_cast<std::uint64_t>(p - pieceStart_) - before);
  }
  void NoteMalformedAt(std::uint64_t at) {
    if (!firstMalformed_) firstMalformed_ = at;
  }

 public:
  std::optional<std::uint64_t> FirstMalformed() const { return firstMalformed_; }

 protected:

  void Put(char32_t c) {
    if (first_) {
      first_ = false;
      if (c == kByteOrderMark) return;  // a byte-order mark is not part of the text
    }
    const std::uint16_t entry = c < 0x10000 ? table_[c] : Entry(c);
    if (!(entry & (kComposes | kSpelled))) {
      if (!segment_.empty()) FlushSegment();
      out_->push_back(static_cast<char>(entry & 0xFF));
      starter_ = c;
      starterOut_ = true;
      return;
    }
    if (segment_.empty() && starterOut_) {
      out_->pop_back();  // the starter joins the combining characters
      segment_ += starter_;
    }
    starterOut_ = false;
    segment_ += c;
    if (segment_.size() > kLongestSegment) FlushSegment();
  }

  // A run of ASCII: each character its own byte and a starter.
  void PutAscii(const unsigned char* p, std::size_t n) {
    if (first_) first_ = false;
    if (!segment_.empty()) FlushSegment();
    out_->append(reinterpret_cast<const char*>(p), n);
    starter_ = p[n - 1];
    starterOut_ = true;
  }

 protected:
  void FlushSegment() {
    if (segment_.size() == 1 && !(Entry(segment_[0]) & kComposes)) {
      AppendCharacter(*out_, segment_[0]);
    } else if (!segment_.empty()) {
      for (char32_t c : Composed()) AppendCharacter(*out_, c);
    }
    segment_.clear();
    starterOut_ = false;
  }

  std::u32string Composed() const {
    std::u16string source;
    for (char32_t c : segment_) AppendUtf16(source, c);
    const UNormalizer2* nfc = Nfc();
    std::u16string composed(source.size() + 16, u'\0');
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = nfc ? unorm2_normalize(nfc, source.data(), static_cast<int32_t>(source.size()), composed.data(),
                                            static_cast<int32_t>(composed.size()), &error)
                         : 0;
    if (error == U_BUFFER_OVERFLOW_ERROR) {
      composed.resize(static_cast<std::size_t>(length));
      error = U_ZERO_ERROR;
      length = unorm2_normalize(nfc, source.data(), static_cast<int32_t>(source.size()), composed.data(), length, &error);
    }
    if (!nfc || U_FAILURE(error)) return segment_;
    std::u32string characters;
    for (int32_t i = 0; i < length; ++i) {
      char32_t c = composed[i];
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && composed[i + 1] >= 0xDC00 && composed[i + 1] < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (composed[++i] - 0xDC00);
      }
      characters += c;
    }
    return characters;
  }

  const std::array<std::uint16_t, 0x10000>& table_ = CharTable();
  std::string* out_ = nullptr;
  const unsigned char* pieceStart_ = nullptr;
  std::uint64_t pieceAt_ = 0;
  std::optional<std::uint64_t> firstMalformed_;
  bool first_ = true;
  std::u32string segment_;  // a starter and the characters that may join it
  char32_t starter_ = 0;    // the last character written, when starterOut_
  bool starterOut_ = false;
};

namespace {

#if defined(__SSE2__)
// Sixteen bytes at a time while they hold only ASCII and the Russian alphabet
// (two-byte characters led by D0 or D1), each written as its Windows-1251
// byte: every character is found from its own bytes, so none waits on the
// one before. Stops at a block it cannot take.
template <Compactor compact>
[[gnu::always_inline]] inline void RussianBlocksWith(const unsigned char*& p, const unsigned char* end, char*& w,
                                                     char32_t& last) {
  const __m128i ones = _mm_set1_epi8(-1);
  const unsigned char* lastCharacter = nullptr;
  while (end - p >= 17) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const __m128i ascii = _mm_cmpgt_epi8(bytes, ones);
    const __m128i second = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xD1)));
    const __m128i lead = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xD0))), second);
    const __m128i continuation =
        _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xC0))), _mm_set1_epi8(static_cast<char>(0x80)));
    // A lead in the last byte has its continuation in the next block.
    int leads = _mm_movemask_epi8(lead);
    const int length = leads & 0x8000 ? 15 : 16;
    leads &= 0x7FFF;
    const int continuations = _mm_movemask_epi8(continuation);
    const int inBlock = (1 << length) - 1;
    if (((_mm_movemask_epi8(ascii) | leads | continuations) & inBlock) != inBlock ||
        continuations != ((leads << 1) & 0xFFFF)) {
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
    const int kept = ~continuations & inBlock;
    w = compact(shown, static_cast<unsigned>(kept), w);
    lastCharacter = p + (31 - __builtin_clz(static_cast<unsigned>(kept)));
    p += length;
  }
  // Only the last block's last character is needed: taken from its bytes
  // once, rather than by a branch as unpredictable as the text in every block.
  if (lastCharacter) {
    last = *lastCharacter < 0x80 ? char32_t(*lastCharacter)
                                 : char32_t(*lastCharacter & 0x1F) << 6 | (lastCharacter[1] & 0x3F);
  }
}

// The loop compiled for SSSE3, the shuffle inlined into it for every block:
// only a function of that target may take it in, hence flatten.
__attribute__((target("ssse3,popcnt"), flatten)) void RussianBlocksByShuffle(const unsigned char*& p,
                                                                            const unsigned char* end, char*& w,
                                                                            char32_t& last) {
  RussianBlocksWith<CompactByShuffle>(p, end, w, last);
}
#endif

void RussianBlocks(const unsigned char*& p, const unsigned char* end, char*& w, char32_t& last) {
#if defined(__SSE2__)
  static const bool shuffle = HasShuffle();
  if (shuffle) {
    RussianBlocksByShuffle(p, end, w, last);
  } else {
    RussianBlocksWith<CompactByteByByte>(p, end, w, last);
  }
#else
  static_cast<void>(p), static_cast<void>(end), static_cast<void>(w), static_cast<void>(last);
#endif
}

class Utf8Converter : public TextDecoder::Converter {
 protected:
  void Decode(const unsigned char* p, std::size_t n, bool last) override {
    if (!held_.empty()) {
      // Finish the character the previous piece left unfinished.
      const std::size_t take = std::min<std::size_t>(n, 4 - held_.size());
      held_.append(reinterpret_cast<const char*>(p), take);
      const auto* h = reinterpret_cast<const unsigned char*>(held_.data());
      const Sequence s = ReadSequence(h, held_.size());
      if (s.valid == static_cast<int>(held_.size()) && s.valid < s.length && !last) return;  // still unfinished
      const std::size_t used = s.valid == s.length ? static_cast<std::size_t>(s.length) : std::max(s.valid, 1);
      if (s.valid != s.length) NoteMalformed(p, held_.size() - take);
      Put(s.valid == s.length ? s.c : kReplacement);
      const std::size_t fromPiece = used - (held_.size() - take);
      held_.clear();
      p += fromPiece;
      n -= fromPiece;
    }
    const unsigned char* const end = p + n;
    while (p < end) {
      if (segment_.empty() && !first_) {
        // SimpleRun makes room for the bytes it may read: at most a window
        // that doubles while it reads all of it and starts small again
        // where a character stops it, so that a text of characters it cannot
        // take (Chinese, U+FFFD) does not make room for the whole rest of the
        // piece at each one.
        const std::size_t window = std::min(simpleWindow_, static_cast<std::size_t>(end - p));
        const unsigned char* const stopped = SimpleRun(p, p + window);
        // Read to the window's end, or to a character the end split.
        const bool readAll = stopped != p && static_cast<std::size_t>(stopped - p) + 4 > window;
        simpleWindow_ = readAll ? 2 * simpleWindow_ : kLeastSimpleWindow;
        p = stopped;
        if (p == end) break;
        if (readAll) continue;  // on with a larger window, not a character at a time
      }
      if (*p < 0x80) {
        const unsigned char* run = p + 1;
        while (end - run >= 8) {
          std::uint64_t bytes;
          std::memcpy(&bytes, run, 8);
          if (bytes & 0x8080808080808080ull) break;
          run += 8;
        }
        while (run < end && *run < 0x80) ++run;
        PutAscii(p, static_cast<std::size_t>(run - p));
        p = run;
        continue;
      }
      if (*p >= 0xC2 && *p <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
        Put(char32_t(*p & 0x1F) << 6 | (p[1] & 0x3F));
        p += 2;
        continue;
      }
      const auto available = static_cast<std::size_t>(end - p);
      const Sequence s = ReadSequence(p, available);
      if (s.length > 0 && s.valid == static_cast<int>(available) && available < static_cast<std::size_t>(s.length) &&
          !last) {
        held_.assign(reinterpret_cast<const char*>(p), available);
        return;
      }
      if (s.length > 0 && s.valid == s.length) {
        Put(s.c);
        p += s.length;
      } else {
        NoteMalformed(p);
        Put(kReplacement);  // an invalid sequence: its well-formed start, or the one byte
        p += std::max(s.valid, 1);
      }
    }
  }

 private:
  // The common case in one tight loop: ASCII and two-byte characters that
  // NFC leaves alone, each written as its byte. Returns where it stopped.
  const unsigned char* SimpleRun(const unsigned char* p, const unsigned char* end) {
    std::string& out = *out_;
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(end - p));  // one byte at most for every byte read
    char* const first = out.data() + start;
    char* w = first;
    char32_t last = starter_;
    const bool blocks = RussianBlocksAgree();
    for (bool stopped = false; !stopped && end - p >= 2;) {
      if (blocks) RussianBlocks(p, end, w, last);
      // Character by character: up to sixteen bytes past where the blocks stopped, then blocks again.
      const unsigned char* const limit = blocks ? p + std::min<std::ptrdiff_t>(end - p, 16) : end;
      stopped = !SimpleCharacters(p, limit, end, w, last);
    }
    out.resize(start + static_cast<std::size_t>(w - first));
    if (w != first) {
      starter_ = last;
      starterOut_ = true;
    }
    return p;
  }

  // One character at a time, without branches but for the rare stops, as
  // ASCII and two-byte characters alternate unpredictably in Russian text.
  // Returns false at a character it cannot take.
  bool SimpleCharacters(const unsigned char*& p, const unsigned char* limit, const unsigned char* end, char*& w,
                        char32_t& last) const {
    const std::uint16_t* const table = table_.data();  // held in a register: the stores may alias any member
    while (end - p >= 2 && p < limit) {
      const std::uint32_t b = p[0], next = p[1];
      const std::uint32_t ascii = (b >> 7) ^ 1;
      const std::uint32_t two = (static_cast<std::uint8_t>(b - 0xC2) <= 0xDF - 0xC2) & ((next & 0xC0) == 0x80);
      if (!(ascii | two)) return false;
      const std::uint32_t pair = (b & 0x1F) << 6 | (next & 0x3F);
      const std::uint32_t c = pair ^ ((pair ^ b) & (0u - ascii));  // b when ASCII, else the pair's character
      const std::uint16_t entry = table[c];
      if (entry & (kComposes | kSpelled)) return false;
      *w++ = static_cast<char>(entry & 0xFF);
      last = c;
      p += 2 - ascii;
    }
    return true;
  }

  static constexpr std::size_t kLeastSimpleWindow = 256;
  std::size_t simpleWindow_ = kLeastSimpleWindow;
  std::string held_;
};

class Utf16Converter : public TextDecoder::Converter {
 public:
  explicit Utf16Converter(bool bigEndian) : units_(bigEndian) {}

 protected:
  void Decode(const unsigned char* p, std::size_t n, bool last) override {
    units_.Read(std::string_view(reinterpret_cast<const char*>(p), n), last, [this](char32_t c) { Put(c); });
    if (last && units_.OddByteLeft()) Put(kReplacement);
  }

 private:
  Utf16Units units_;
};

// Any other encoding, through iconv to UTF-32LE.
class IconvConverter : public TextDecoder::Converter {
 public:
  explicit IconvConverter(const std::string& name) : cd_(::iconv_open("UTF-32LE", name.c_str())) {}
  ~IconvConverter() override {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd_);
  }
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

 protected:
  void Decode(const unsigned char* p, std::size_t n, bool last) override {
    const std::uint64_t heldAt = pieceAt_ - held_.size();
    held_.append(reinterpret_cast<const char*>(p), n);
    char* in = held_.data();
    std::size_t inLeft = held_.size();
    char buffer[4096];
    while (inLeft > 0 && cd_ != reinterpret_cast<iconv_t>(-1)) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t result = ::iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
      const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
      PutUtf32(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (error == EILSEQ || (error == EINVAL && last)) {
        NoteMalformedAt(heldAt + static_cast<std::uint64_t>(in - held_.data()));
        Put(kReplacement);  // a byte the encoding does not know, or an unfinished character at the end
        ++in;
        --inLeft;
      } else if (error == EINVAL) {
        break;  // the character runs on into the next piece
      } else if (error != 0 && error != E2BIG) {
        break;
      }
    }
    held_.erase(0, held_.size() - inLeft);
    if (last || cd_ == reinterpret_cast<iconv_t>(-1)) held_.clear();
  }

 private:
  void PutUtf32(const char* bytes, std::size_t n) {
    for (std::size_t i = 0; i + 4 <= n; i += 4) {
      std::uint32_t c;
      std::memcpy(&c, bytes + i, 4);
      Put(static_cast<char32_t>(c));
    }
  }

  iconv_t cd_;
  std::string held_;
};

}  // namespace

TextDecoder::TextDecoder(TextEncoding encoding)
    : requested_(std::move(encoding)), guess_(std::make_unique<EncodingGuess>()) {
  switch (requested_.kind) {
    case TextEncoding::Auto:
    case TextEncoding::Utf16:
      break;  // decided by the text's start
    default:
      Decide(requested_.kind);
  }
}

TextDecoder::~TextDecoder() = default;

void TextDecoder::Decide(TextEncoding::Kind kind) {
  kind_ = kind;
  switch (kind) {
    case TextEncoding::Utf8: converter_ = std::make_unique<Utf8Converter>(); break;
    case TextEncoding::Utf16LE: converter_ = std::make_unique<Utf16Converter>(false); break;
    case TextEncoding::Utf16BE: converter_ = std::make_unique<Utf16Converter>(true); break;
    case TextEncoding::Iconv: converter_ = std::make_unique<IconvConverter>(requested_.iconvName); break;
    default: kind_ = TextEncoding::Cp1251;
  }
}

std::string_view TextDecoder::Convert(std::string_view piece, bool last) {
  const std::uint64_t at = converted_;
  converted_ += piece.size();
  if (!converter_) return piece;
  out_.clear();
  converter_->Convert(piece, last, out_, at);
  return out_;
}

std::optional<TextEncoding::Kind> TextDecoder::Utf16Order(bool complete) const {
  if (undecided_.size() < kHeadSize && !complete) return std::nullopt;
  if (undecided_.starts_with("\xFE\xFF")) return TextEncoding::Utf16BE;
  if (undecided_.starts_with("\xFF\xFE")) return TextEncoding::Utf16LE;
  return Utf16ByItsBytes(undecided_).value_or(TextEncoding::Utf16LE);
}

std::string_view TextDecoder::ConvertUndecided(bool last) {
  const std::string bytes = std::move(undecided_);
  undecided_.clear();
  std::string_view text = Convert(bytes, last);
  if (!converter_) {  // the bytes themselves: kept, as `bytes` goes
    out_.assign(text);
    text = out_;
  }
  return text;
}

std::string_view TextDecoder::Decode(std::string_view piece) {
  if (kind_ != TextEncoding::Auto) return Convert(piece, false);
  const std::uint64_t plainBefore = guess_->PlainBytes();
  const std::optional<TextEncoding::Kind> kind =
      requested_.kind == TextEncoding::Utf16 ? std::nullopt : guess_->Feed(piece);
  if (!kind && undecided_.empty() && guess_->PlainBytes() - plainBefore == piece.size() && !piece.empty()) {
    converted_ += piece.size();
    return piece;  // plain all through: the piece itself
  }
  undecided_.append(piece);
  if (requested_.kind == TextEncoding::Utf16 && !kind) {
    if (const auto order = Utf16Order(false)) {
      Decide(*order);
      return ConvertUndecided(false);
    }
    return {};
  }
  if (kind) {
    Decide(*kind);
    return ConvertUndecided(false);
  }
  // A plain ASCII start is the same text in either encoding: handed on at once.
  const std::uint64_t plain = guess_->PlainBytes() - converted_;
  out_.assign(undecided_, 0, plain);
  undecided_.erase(0, plain);
  converted_ += plain;
  return out_;
}

std::string_view TextDecoder::Finish() {
  if (kind_ == TextEncoding::Auto) {
    Decide(requested_.kind == TextEncoding::Utf16 ? *Utf16Order(true) : guess_->Finish());
    return ConvertUndecided(true);
  }
  return Convert({}, true);
}

bool TextDecoder::Decoded() const { return kind_ != TextEncoding::Auto && kind_ != TextEncoding::Cp1251; }

std::optional<std::uint64_t> TextDecoder::FirstMalformed() const {
  return converter_ ? converter_->FirstMalformed() : std::nullopt;
}


std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
  TextDecoder decoder(std::move(encoding));
  std::string text(decoder.Decode(bytes));
  text += decoder.Finish();
  return text;
}
