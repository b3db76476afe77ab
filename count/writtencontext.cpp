/*
 * Reads text bytes in Windows-1251, UTF-8 or UTF-16 of either byte order one character at a time,
 * so that a place in the text can be shown with so many characters of context on its left and
 * right. At and Before decode forward and backward. WrittenLeftStart and WrittenRightEnd walk a
 * given count of characters, passing over those TakesNoWidth accepts and keeping CR LF as one.
 * AppendWritten writes the bytes as UTF-8 for display, with a line break as ↵ and control
 * characters as spaces. The text ends at its first NUL, which in UTF-16 is two zero bytes.
 */
#include "count/writtencontext.h"

#include <algorithm>
#include <array>

#include "encoding/charmap.h"
#include "encoding/codepage.h"
#include "encoding/utf8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// A character of the bytes: where it starts, its size, what it is.
struct Character {
  std::size_t at = 0;
  std::size_t size = 0;
  char32_t c = 0;
  bool valid = true;  // a malformed sequence stands as U+FFFD, as the count reads it as one '?'
};

char32_t Unit(WrittenBytes text, std::size_t at) {
  const auto first = static_cast<unsigned char>(text.bytes[at]), second = static_cast<unsigned char>(text.bytes[at + 1]);
  // Utf16BE puts the first byte high and any other UTF-16 reads little-endian: bytes 0x3D 0x04
  // make 0x043D there.
  return text.encoding == TextEncoding::Utf16BE ? char32_t(first) << 8 | second : char32_t(second) << 8 | first;
}

bool High(char32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool Low(char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

Character Utf16At(WrittenBytes text, std::size_t at) {
  // A lone byte left at the end stands as one replacement of size 1.
  if (text.bytes.size() - at < 2) return {at, 1, kReplacement, false};
  const char32_t unit = Unit(text, at);
  if (High(unit) && text.bytes.size() - at >= 4 && Low(Unit(text, at + 2))) {
    // A high and a low surrogate make one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600.
    return {at, 4, 0x10000 + ((unit - 0xD800) << 10) + (Unit(text, at + 2) - 0xDC00)};
  }
  // A surrogate without its partner is a malformed character of one unit.
  if (High(unit) || Low(unit)) return {at, 2, kReplacement, false};
  return {at, 2, unit};
}

Character At(WrittenBytes text, std::size_t at) {
  if (text.Utf16()) return Utf16At(text, at);
  const auto byte = static_cast<unsigned char>(text.bytes[at]);
  if (!text.Utf8()) return {at, 1, cp1251::ToUnicode(byte)};
  if (byte < 0x80) return {at, 1, byte};
  const Sequence s =
      ReadSequence(reinterpret_cast<const unsigned char*>(text.bytes.data()) + at, text.bytes.size() - at);
  if (s.length > 0 && s.valid == s.length) return {at, static_cast<std::size_t>(s.length), s.c};
  // A malformed sequence spans the bytes ReadSequence counts as valid, and at least one, so every
  // walk over the text moves on.
  return {at, static_cast<std::size_t>(std::max(s.valid, 1)), kReplacement, false};
}

// The character that ends at `end`, which is at a character's start.
Character Before(WrittenBytes text, std::size_t end) {
  if (text.Utf16()) {
    if (end % 2 != 0) return {end - 1, 1, kReplacement, false};  // an odd byte at the end
    // A low unit after a high one ends a pair, which is read from its high unit.
    if (end >= 4 && Low(Unit(text, end - 2)) && High(Unit(text, end - 4))) return Utf16At(text, end - 4);
    return Utf16At(text, end - 2);
  }
  if (!text.Utf8()) return At(text, end - 1);
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text.bytes[start]) & 0xC0) == 0x80) --start;
  const Character c = At(text, start);
  // If the sequence found there does not end exactly at `end`, the last byte stands alone as a
  // replacement.
  return c.at + c.size == end ? c : Character{end - 1, 1, kReplacement, false};
}

bool TakesNoWidth(char32_t c) {
  if (c < 0x300) return false;
  const std::uint16_t entry = Entry(c);
  return (entry & 0xFF) == 0xAD && !(entry & kSpelled);
}

bool IsBreak(char32_t c) { return c == '\r' || c == '\n'; }

// A line break's character and, for CR LF, the LF after it.
std::size_t SizeWithLf(WrittenBytes text, const Character& c) {
  const std::size_t next = c.at + c.size;
  // Only a CR followed by an LF takes the LF with it; a lone CR or LF is a character by itself.
  if (c.c != '\r' || next >= text.bytes.size()) return c.size;
  const Character after = At(text, next);
  return after.c == '\n' ? c.size + after.size : c.size;
}

void AppendShown(std::string& out, WrittenBytes text, const Character& c) {
  const bool cp1251 = !text.Utf8() && !text.Utf16();
  if (IsBreak(c.c)) {
    out += "\u21B5";
  } else if (c.c < 0x20 || c.c == 0x7F || (!cp1251 && c.c >= 0x80 && c.c < 0xA0)) {
    out += ' ';
  } else if (cp1251) {
    // Each byte's UTF-8, made once: contexts are written by the hundred thousand.
    static const std::array<std::string, 256> kUtf8 = [] {
      std::array<std::string, 256> utf8;
      for (int byte = 0; byte < 256; ++byte) utf8[byte] = cp1251::ToUtf8(std::string(1, static_cast<char>(byte)));
      return utf8;
    }();
    // Each byte maps through the table, so a Windows-1251 text never takes the branches below.
    out += kUtf8[static_cast<unsigned char>(text.bytes[c.at])];
  } else if (c.valid && text.Utf8()) {
    out.append(text.bytes.substr(c.at, c.size));
  } else {
    AppendUtf8(out, c.c);
  }
}

}  // namespace

std::size_t WrittenEnd(WrittenBytes text) {
  // Without a NUL the whole of the bytes is text.
  if (!text.Utf16()) return std::min(text.bytes.find('\0'), text.bytes.size());
  for (std::size_t at = 0; at + 1 < text.bytes.size(); at += 2) {
    if (text.bytes[at] == '\0' && text.bytes[at + 1] == '\0') return at;
  }
  return text.bytes.size();
}

std::size_t WrittenLeftStart(WrittenBytes text, std::size_t end, std::size_t width) {
  std::size_t start = end, counted = 0;
  while (start > 0 && counted < width) {
    Character c = Before(text, start);
    // CR LF is one step back, so the start never falls between its two bytes and the pair counts
    // once.
    if (c.c == '\n' && c.at > 0 && Before(text, c.at).c == '\r') c.at = Before(text, c.at).at;
    start = c.at;
    // Marks without width go uncounted, and the walk stops right after the width-th counted
    // character, so the marks that follow it come along.
    if (!TakesNoWidth(c.c)) ++counted;
  }
  return start;
}

std::size_t WrittenRightEnd(WrittenBytes text, std::size_t start, std::size_t width) {
  std::size_t end = start, counted = 0;
  while (end < text.bytes.size()) {
    const Character c = At(text, end);
    // The walk stops before the first counted character past the width, after any marks that
    // follow the last one.
    if (c.c == 0 || (counted == width && !TakesNoWidth(c.c))) break;  // the text ends at a NUL
    end += SizeWithLf(text, c);
    if (!TakesNoWidth(c.c)) ++counted;
  }
  return end;
}

void AppendWrittenLeft(std::string& out, WrittenBytes text, std::size_t end, std::size_t width) {
  const std::size_t start = WrittenLeftStart(text, end, width);
  AppendWritten(out, text.Part(start, end - start));
}

void AppendWrittenRight(std::string& out, WrittenBytes text, std::size_t start, std::size_t width) {
  AppendWritten(out, text.Part(start, WrittenRightEnd(text, start, width) - start));
}

void AppendWritten(std::string& out, WrittenBytes text) {
  for (std::size_t at = 0; at < text.bytes.size();) {
    const Character c = At(text, at);
    AppendShown(out, text, c);
    at += SizeWithLf(text, c);
  }
}

std::size_t WrittenWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const Character c = At({utf8, TextEncoding::Utf8}, at);
    width += !TakesNoWidth(c.c);
    at += c.size;
  }
  return width;
}
