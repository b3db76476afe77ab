#include "encoding/encodingguess.h"

#include <algorithm>
#include <bit>

#include "encoding/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Well-formed sequences of two bytes or more, and broken ones, in a window
// that starts at a character; a sequence cut by the window's end is neither.
struct Utf8Evidence {
  std::uint64_t valid = 0, broken = 0;
  // Broken more often than well-formed after a few sequences: a Windows-1251
  // text, which breaks at nearly every letter. The weighing stops there.
  bool clearlyNot = false;
};

constexpr std::uint64_t kFewBroken = 8;

Utf8Evidence WeighUtf8(std::string_view window) {
  Utf8Evidence evidence;
  const auto* p = reinterpret_cast<const unsigned char*>(window.data());
  const auto* const end = p + window.size();
  while (p < end) {
    p = AsciiAndTwoByteBlocks(p, end, evidence.valid);
    if (p == end) break;
    if (*p < 0x80) {
      ++p;
      continue;
    }
    const Sequence s = ReadSequence(p, static_cast<std::size_t>(end - p));
    const auto available = static_cast<int>(std::min<std::ptrdiff_t>(end - p, s.length));
    if (s.length > 0 && s.valid == available) {
      evidence.valid += available == s.length;  // cut by the end: neither
      p += available;
    } else {
      ++evidence.broken;
      p += std::max(s.valid, 1);
      if (evidence.broken >= kFewBroken && evidence.broken > evidence.valid) {
        evidence.clearlyNot = true;
        return evidence;
      }
    }
  }
  return evidence;
}

// A byte that no 8-bit text holds before its end: NUL, which ends one, and
// the control bytes other than blanks, line and page ends, and the old
// end-of-file and escape.
bool NoTextByte(unsigned char byte) {
  return byte < 0x20 && !(byte >= '\t' && byte <= '\r') && byte != 0x1A && byte != 0x1B;
}

// Whether any byte of `bytes` is one NoTextByte names, sixteen at a time
// where the processor allows: a folder's every file is looked at so.
bool AnyNoTextByte(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; end - p >= 16; p += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i control = _mm_cmpeq_epi8(_mm_subs_epu8(b, _mm_set1_epi8(0x1F)), zero);  // below 0x20
    const __m128i blank = _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(b, _mm_set1_epi8('\t')), _mm_set1_epi8(4)), zero);
    const __m128i escapes = _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(0x1A)), _mm_cmpeq_epi8(b, _mm_set1_epi8(0x1B)));
    if (_mm_movemask_epi8(_mm_andnot_si128(_mm_or_si128(blank, escapes), control))) return true;
  }
#endif
  return std::any_of(p, end, [](char c) { return NoTextByte(static_cast<unsigned char>(c)); });
}

// The units of UTF-16 read in one byte order that are characters of an
// alphabet, blanks or punctuation (U+0001 to U+20FF, a low byte of 0 aside),
// and of those the ones whose high byte no 8-bit text holds.
struct Utf16Evidence {
  std::size_t usual = 0, telling = 0;
};

Utf16Evidence WeighUtf16(std::string_view bytes, bool bigEndian) {
  Utf16Evidence evidence;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto high = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
    const auto low = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
    if (low == 0 || high > 0x20) continue;
    ++evidence.usual;
    evidence.telling += NoTextByte(high);
  }
  return evidence;
}

}  // namespace

std::optional<TextEncoding::Kind> ByteOrderMark(std::string_view start) {
  if (start.starts_with("\xEF\xBB\xBF")) return TextEncoding::Utf8;
  if (start.starts_with("\xFF\xFE")) return TextEncoding::Utf16LE;
  if (start.starts_with("\xFE\xFF")) return TextEncoding::Utf16BE;
  return std::nullopt;
}

bool MostlyNuls(std::string_view head) {
  return !head.empty() && 2 * static_cast<std::size_t>(std::count(head.begin(), head.end(), '\0')) >= head.size();
}

const char* FirstHighOrNul(const char* p, const char* end) {
#if defined(__SSE2__)
  // The top bit set where a byte is high or NUL.
  const auto flagged = [](const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
  };
  // Sixty-four bytes a step while none is either, as through most of a
  // plain text; then sixteen at a time to find which one is.
  for (; end - p >= 64; p += 64) {
    const __m128i any =
        _mm_or_si128(_mm_or_si128(flagged(p), flagged(p + 16)), _mm_or_si128(flagged(p + 32), flagged(p + 48)));
    if (_mm_movemask_epi8(any)) break;
  }
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int found = _mm_movemask_epi8(bytes) | _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
    if (found) return p + std::countr_zero(static_cast<unsigned>(found));
  }
#endif
  return std::find_if(p, end, [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c == 0; });
}

TextEncoding::Kind Utf8OrCp1251(std::string_view window) {
  const Utf8Evidence evidence = WeighUtf8(window.substr(0, std::min(window.find('\0'), kDetectionSize)));
  const bool utf8 = !evidence.clearlyNot && evidence.valid > 0 && evidence.valid >= 4 * evidence.broken;
  return utf8 ? TextEncoding::Utf8 : TextEncoding::Cp1251;
}

std::optional<TextEncoding::Kind> Utf16ByItsBytes(std::string_view head) {
  const std::size_t units = std::min(head.size(), kHeadSize) / 2;
  if (units < 2) return std::nullopt;
  // UTF-16 is told by high bytes no 8-bit text holds: where there are none,
  // neither byte order can show it, and a folder of plain texts is spared
  // weighing each file's head twice.
  if (!AnyNoTextByte(head.substr(0, 2 * units))) return std::nullopt;
  const Utf16Evidence little = WeighUtf16(head.substr(0, 2 * units), false);
  const Utf16Evidence big = WeighUtf16(head.substr(0, 2 * units), true);
  const auto looks = [units](const Utf16Evidence& e) { return e.usual * 10 >= units * 9 && e.telling >= 2; };
  if (looks(little) && (!looks(big) || little.telling >= big.telling)) return TextEncoding::Utf16LE;
  if (looks(big)) return TextEncoding::Utf16BE;
  return std::nullopt;
}

std::optional<TextEncoding::Kind> EncodingGuess::Feed(std::string_view piece) {
  if (!headSeen_) {
    const std::size_t take = std::min(piece.size(), kHeadSize - head_.size());
    // A head that lies whole in the first piece is looked at where it lies:
    // a folder's thousands of small files are not copied for it.
    const bool inPiece = head_.empty() && take == kHeadSize;
    if (!inPiece) head_.append(piece.substr(0, take));
    const std::string_view head = inPiece ? piece.substr(0, take) : std::string_view(head_);
    piece.remove_prefix(take);
    if (const auto mark = ByteOrderMark(head)) return mark;
    if (head.size() < kHeadSize) return std::nullopt;
    if (const auto kind = LookAtHead(head, false)) return kind;
  }
  return FeedText(piece, false);
}

// UTF-16 without a mark by the head's bytes, else the head's text as the start of the rest.
std::optional<TextEncoding::Kind> EncodingGuess::LookAtHead(std::string_view head, bool complete) {
  if (const auto utf16 = Utf16ByItsBytes(head)) return utf16;
  headSeen_ = true;
  const std::optional<TextEncoding::Kind> kind = FeedText(head, complete);
  std::string().swap(head_);
  return kind;
}

std::optional<TextEncoding::Kind> EncodingGuess::FeedText(std::string_view bytes, bool complete) {
  if (window_.empty()) {
    // Plain ASCII decides nothing; a NUL ends the text.
    const char* const high = FirstHighOrNul(bytes.data(), bytes.data() + bytes.size());
    plain_ += static_cast<std::uint64_t>(high - bytes.data());
    if (high == bytes.data() + bytes.size()) return complete ? std::optional(TextEncoding::Cp1251) : std::nullopt;
    if (*high == 0) return TextEncoding::Cp1251;
    bytes.remove_prefix(static_cast<std::size_t>(high - bytes.data()));
  }
  std::string_view window = window_;
  if (!windowEnded_) {
    const std::string_view more = bytes.substr(0, kDetectionSize - window_.size());
    const std::size_t nul = more.find('\0');
    windowEnded_ = nul != std::string_view::npos;
    // A window that lies whole in these bytes is weighed where it lies, and
    // kept only when it decides nothing yet.
    if (window_.empty()) {
      window = more.substr(0, nul);
    } else {
      window_.append(more.substr(0, nul));
      window = window_;
    }
  }
  if (windowEnded_ || complete || window.size() >= kDetectionSize) return Utf8OrCp1251(window);
  // Once a few KiB have gathered, a text that is clearly no UTF-8 is told at
  // once: weighing the whole window would stop at the same place.
  if (!weighedEarly_ && window.size() >= kHeadSize) {
    weighedEarly_ = true;
    if (WeighUtf8(window).clearlyNot) return TextEncoding::Cp1251;
  }
  if (window_.empty()) window_ = window;
  return std::nullopt;
}

TextEncoding::Kind EncodingGuess::Finish() {
  if (!headSeen_) {
    if (const auto mark = ByteOrderMark(head_)) return *mark;
    return *LookAtHead(head_, true);
  }
  return *FeedText({}, true);
}
