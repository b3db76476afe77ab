// The decoder, fed in pieces cut anywhere, against a plain model: ICU turns
// the whole UTF-8 text into UTF-16 (each ill-formed part one U+FFFD), composes
// it to NFC, and every character becomes its Windows-1251 byte; a combining
// mark (non-spacing, spacing or enclosing) or an invisible character the
// soft hyphen; a letter the code page lacks the code page's letters its
// compatibility decomposition (or that of its case folding) holds besides
// marks, modifiers and punctuation; anything else '?'.
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstdint>
#include <string>

#include "check.h"
#include "encoding/codepage.h"
#include "encoding/decode.h"

namespace {

char Cp1251Byte(char32_t c) {
  for (int b = 0; b < 256; ++b) {
    if (cp1251::ToUnicode(static_cast<unsigned char>(b)) == c) return static_cast<char>(b);
  }
  return '?';
}

bool IsCodePageLetter(char b) {
  const char32_t c = cp1251::ToUnicode(static_cast<unsigned char>(b));
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0x400 && c < 0x460);
}

bool IsAnyMark(UChar32 c) {
  const int8_t type = u_charType(c);
  return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

// What a decomposition may hold beside its letters: marks, modifier letters
// and symbols, and punctuation other than brackets and quotes.
bool BesideLetters(UChar32 c) {
  switch (u_charType(c)) {
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_MODIFIER_LETTER:
    case U_MODIFIER_SYMBOL:
    case U_CONNECTOR_PUNCTUATION:
    case U_DASH_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
      return true;
    default:
      return false;
  }
}

// The code page's letters that `text` is, what may stand beside them aside;
// none when any other character is in it.
std::string LettersOf(const std::u16string& text) {
  UErrorCode error = U_ZERO_ERROR;
  const UNormalizer2* nfkd = unorm2_getNFKDInstance(&error);
  std::u16string decomposed(text.size() * 18 + 16, u'\0');
  const int32_t length = unorm2_normalize(nfkd, text.data(), static_cast<int32_t>(text.size()), decomposed.data(),
                                          static_cast<int32_t>(decomposed.size()), &error);
  if (U_FAILURE(error)) return {};
  std::string letters;
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(decomposed.data(), i, length, c);
    const char b = Cp1251Byte(static_cast<char32_t>(c));
    if (b != '?' && IsCodePageLetter(b)) {
      letters += b;
    } else if (!BesideLetters(c)) {
      return {};
    }
  }
  return letters;
}

std::string Lacked(char32_t c) {
  if (IsAnyMark(static_cast<UChar32>(c)) ||
      u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
    return "\xAD";
  }
  if (!u_isalpha(static_cast<UChar32>(c))) return "?";
  std::u16string units;
  if (c < 0x10000) {
    units += static_cast<char16_t>(c);
  } else {
    units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
  std::string letters = LettersOf(units);
  if (letters.empty()) {
    UErrorCode error = U_ZERO_ERROR;
    std::u16string folded(16, u'\0');
    const int32_t n = u_strFoldCase(folded.data(), 16, units.data(), static_cast<int32_t>(units.size()),
                                    U_FOLD_CASE_DEFAULT, &error);
    if (U_SUCCESS(error)) letters = LettersOf(folded.substr(0, static_cast<std::size_t>(n)));
  }
  return letters.empty() ? "?" : letters;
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
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(composed.data(), i, length, c);
    const char b = Cp1251Byte(static_cast<char32_t>(c));
    if (c >= 0xD800 && c < 0xE000) {
      text += '?';  // a lone surrogate
    } else if (b != '?' || c == '?') {
      text += b;
    } else {
      text += Lacked(static_cast<char32_t>(c));
    }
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
