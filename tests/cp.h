// Test helpers: texts are written here in UTF-8 and used as Windows-1251.
#pragma once

#include <string>

#include "encoding/codepage.h"

inline std::string W(const std::string& utf8) { return cp1251::FromUtf8(utf8); }

// A text's UTF-16 bytes, little- or big-endian, without a byte-order mark.
inline std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes;
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}
