// The encoding of a text of unknown encoding, told by its bytes as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "encoding/decode.h"

// How many bytes of a text's start are looked at for a byte-order mark and
// for UTF-16 without one.
inline constexpr std::size_t kHeadSize = 4096;

// The encoding a text's byte-order mark names: Utf8, Utf16LE or Utf16BE; no
// value for a text without one.
std::optional<TextEncoding::Kind> ByteOrderMark(std::string_view start);

// The byte order of UTF-16 without a byte-order mark: in nine units of ten
// or more the high byte is that of an alphabet's block, 0x00 to 0x20 (0x00
// for Latin, blanks and line ends, 0x03 for Greek, 0x04 for Cyrillic, 0x20
// for dashes and quotes), whatever the low byte but 0; and in two units or
// more it is a byte no Windows-1251 or UTF-8 text holds (0x00, 0x03, 0x04
// ...). Of two byte orders that both look so, the one with more such bytes.
// Utf16LE, Utf16BE, or no value for a text that is no such UTF-16.
std::optional<TextEncoding::Kind> Utf16ByItsBytes(std::string_view head);

// Whether half or more of a text's start is NUL bytes, as in UTF-32, which
// no encoding read without being named holds: read as Windows-1251, such a
// text ends at its first NUL.
bool MostlyNuls(std::string_view head);

// The first byte of [p, end) that is 0x80 or more, or NUL; `end` when none is.
const char* FirstHighOrNul(const char* p, const char* end);

// The encoding of the bytes from a text's first byte of 0x80 or more, as
// EncodingGuess tells it: Utf8 or Cp1251. Up to kDetectionSize bytes, or to a
// NUL, are looked at.
TextEncoding::Kind Utf8OrCp1251(std::string_view window);

// Tells the encoding of a text from its bytes, fed in pieces:
// - a byte-order mark (UTF-8, UTF-16LE, UTF-16BE), or UTF-16 without one, at
//   the start;
// - otherwise ASCII decides nothing: the choice waits for the first byte of
//   0x80 or more, wherever it is, and looks at up to kDetectionSize bytes
//   from there. They are UTF-8 when well-formed sequences outnumber broken
//   ones four to one (a damaged byte or two leave a UTF-8 text UTF-8, while a
//   Windows-1251 Russian text is hardly ever well-formed UTF-8 over more
//   than a few letters); a sequence cut by the end is neither. Where broken
//   sequences, eight or more, come to outnumber well-formed ones, the
//   weighing stops: Windows-1251.
// - The text ends at its first NUL: a text of ASCII up to it is Windows-1251.
class EncodingGuess {
 public:
  // The encoding, once the bytes fed so far decide it.
  std::optional<TextEncoding::Kind> Feed(std::string_view piece);
  // The encoding of the whole text fed.
  TextEncoding::Kind Finish();

  // How many bytes of the text's start are plain ASCII, to be read alike in
  // either encoding, before the guess has decided.
  std::uint64_t PlainBytes() const { return plain_; }

 private:
  std::optional<TextEncoding::Kind> LookAtHead(std::string_view head, bool complete);
  std::optional<TextEncoding::Kind> FeedText(std::string_view bytes, bool complete);

  std::string head_;  // the first kHeadSize bytes, until they are looked at
  bool headSeen_ = false;
  std::uint64_t plain_ = 0;
  std::string window_;  // from the first byte of 0x80 or more
  bool windowEnded_ = false;  // by a NUL
  bool weighedEarly_ = false;
};
