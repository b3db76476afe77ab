// Contexts cut from a text's bytes as they are written (UTF-8, UTF-16 or
// Windows-1251), shown in UTF-8 by the rules contexts are shown by: a line
// break (CR LF, a lone CR or a lone LF) as one ↵, a tab or other control
// character as a blank. A character the count drops (a combining mark, an
// invisible character but the soft hyphen) takes no width: it goes with the
// character before it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "encoding/decode.h"

// A text's bytes and how they are written.
struct WrittenBytes {
  std::string_view bytes;
  TextEncoding::Kind encoding = TextEncoding::Cp1251;  // Utf8, Utf16LE, Utf16BE, else Windows-1251

  bool Utf8() const { return encoding == TextEncoding::Utf8; }
  bool Utf16() const { return encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE; }
  // The bytes from `at` on, of `n`.
  WrittenBytes Part(std::size_t at, std::size_t n) const { return {bytes.substr(at, n), encoding}; }
};

// Where the text's bytes end: at the first NUL character, or their end.
std::size_t WrittenEnd(WrittenBytes text);

// Where up to `width` characters ending at `end` of the bytes start; `end`
// is at a character's start.
std::size_t WrittenLeftStart(WrittenBytes text, std::size_t end, std::size_t width);
// Where up to `width` characters from `start` of the bytes on end, with the
// marks that go with the last.
std::size_t WrittenRightEnd(WrittenBytes text, std::size_t start, std::size_t width);
// Up to `width` characters ending at `end` of the bytes; `end` is at a
// character's start.
void AppendWrittenLeft(std::string& out, WrittenBytes text, std::size_t end, std::size_t width);
// Up to `width` characters from `start` of the bytes on, with the marks
// that go with the last.
void AppendWrittenRight(std::string& out, WrittenBytes text, std::size_t start, std::size_t width);
// All the characters of the bytes.
void AppendWritten(std::string& out, WrittenBytes text);

// The characters of width in a context written in UTF-8.
std::size_t WrittenWidth(std::string_view utf8);
