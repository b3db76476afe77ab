// The decoder, fed in pieces cut anywhere, against a plain model: ICU turns
// the whole UTF-8 text into UTF-16 (each ill-formed part one U+FFFD), composes
// it to NFC, and every character becomes its Windows-1251 byte or '?'.
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <string>

#include "check.h"
#include "platform/codepage.h"
#include "platform/decode.h"

namespace {

char Cp1251Byte(char32_t c) {
  for (int b = 0; b < 256; ++b) {
    if (cp1251::ToUnicode(static_cast<unsigned char>(b)) == c) return static_cast<char>(b);
  }
  return '?';
}

std::string Model(std::string_view utf8) {
  UErrorCode error = U_ZERO_ERROR;
  std::u16string units(utf8.size() + 1, u'\0');
  int32_t length = 0;
  u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &error);
  FUZZ_CHECK(U_SUCCESS(error));
  units.resize(static_cast<std::size_t>(length));
  if (!units.empty() && units[0] == 0xFEFF) units.erase(0, 1);
  const UNormalizer2* nfc = unorm2_getNFCInstance(&error);
  std::u16string composed(units.size() * 3 + 16, u'\0');
  length = unorm2_normalize(nfc, units.data(), static_cast<int32_t>(units.size()), composed.data(),
                            static_cast<int32_t>(composed.size()), &error);
  FUZZ_CHECK(U_SUCCESS(error));
  std::string text;
  for (int32_t i = 0; i < length; ++i) {
    const char16_t unit = composed[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length && composed[i + 1] >= 0xDC00 && composed[i + 1] < 0xE000) ++i;
    text += unit >= 0xD800 && unit < 0xE000 ? '?' : Cp1251Byte(unit);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t cutA = data[0], cutB = cutA + data[1];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  TextDecoder decoder({TextEncoding::Utf8, {}});
  std::string pieces;
  std::size_t from = 0;
  for (std::size_t cut : {cutA, cutB}) {
    cut = std::min(cut, bytes.size());
    pieces += decoder.Decode(bytes.substr(from, cut - from));
    from = cut;
  }
  pieces += decoder.Decode(bytes.substr(from));
  pieces += decoder.Finish();
  FUZZ_CHECK(pieces == Model(bytes));
  return 0;
}
