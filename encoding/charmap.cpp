#include "encoding/charmap.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <memory>

#include "encoding/codepage.h"

namespace {

// ICU's normalizer of a form, or none where its data lacks it.
const UNormalizer2* Normalizer(const UNormalizer2* (*get)(UErrorCode*)) {
  UErrorCode error = U_ZERO_ERROR;
  const UNormalizer2* instance = get(&error);
  return U_SUCCESS(error) ? instance : nullptr;
}

const UNormalizer2* Nfc() {
  static const UNormalizer2* const nfc = Normalizer(&unorm2_getNFCInstance);
  return nfc;
}

// Whether NFC leaves the character as it is and joins nothing before it to it.
bool StaysAsItIs(char32_t c) {
  const UNormalizer2* nfc = Nfc();
  if (!nfc) return true;
  // Most characters are inert, joined to nothing either side: one quick
  // lookup, where the normalizer's view of a one-character string would
  // cost the table some milliseconds.
  if (unorm2_isInert(nfc, static_cast<UChar32>(c))) return true;
  if (!unorm2_hasBoundaryBefore(nfc, static_cast<UChar32>(c))) return false;
  UChar units[2];
  int32_t length = 0;
  U16_APPEND_UNSAFE(units, length, c);
  UErrorCode error = U_ZERO_ERROR;
  return unorm2_isNormalized(nfc, units, length, &error) && U_SUCCESS(error);
}

const UNormalizer2* Nfkd() {
  static const UNormalizer2* const nfkd = Normalizer(&unorm2_getNFKDInstance);
  return nfkd;
}

constexpr unsigned char kJoiner = 0xAD;  // the soft hyphen: dropped by the count, joining what is either side

// The Windows-1251 letter of a character: a-z, A-Z or a Cyrillic letter of
// the code page; 0 for any other.
unsigned char CodePageLetter(UChar32 c) {
  if (c < 0x80) return cp1251::IsAsciiLetter(static_cast<char32_t>(c)) ? static_cast<unsigned char>(c) : 0;
  if (c < 0x400 || c >= 0x460) return 0;
  for (int b = 0x80; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    if (cp1251::ToUnicode(byte) == static_cast<char32_t>(c)) return byte;
  }
  return 0;
}

// Whether a character is a mark: one over a letter, around it or beside it.
bool IsMark(UChar32 c) {
  const int8_t type = u_charType(c);
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

// Whether a part of a decomposition goes with its letters without being a
// letter to spell: a mark, a modifier letter or symbol (the apostrophe of ŉ,
// the half ring of ẚ), a punctuation mark (the middle dot of ŀ).
bool GoesWithTheLetters(UChar32 part) {
  if (IsMark(part)) return true;
  switch (u_charType(part)) {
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

// The code page's letters that the UTF-16 `units` decompose to, what goes
// with them dropped; empty when any other part is no such letter, or none is.
std::string DecomposedLetters(const UChar* units, int32_t length) {
  const UNormalizer2* nfkd = Nfkd();
  if (!nfkd) return {};
  UChar decomposed[64];
  UErrorCode error = U_ZERO_ERROR;
  const int32_t n = unorm2_normalize(nfkd, units, length, decomposed, 64, &error);
  if (U_FAILURE(error)) return {};
  std::string letters;
  for (int32_t i = 0; i < n;) {
    UChar32 part;
    U16_NEXT(decomposed, i, n, part);
    const unsigned char letter = CodePageLetter(part);
    if (letter != 0) {
      letters += static_cast<char>(letter);
    } else if (!GoesWithTheLetters(part)) {
      return {};
    }
  }
  return letters;
}

// The letters of the code page that a letter it lacks stands for, or none:
// its compatibility decomposition without its marks (é is e, ﬁ is fi, ｗ is
// w, ӣ is и, ŀ is l, ŉ is n), else that of its case folding (ß is ss).
// Letters of other scripts stand for none.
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

// A character the code page lacks: a combining mark (over a letter, around
// it or beside it), or a character that is invisible by default (zero-width
// space, joiners, word joiner), comes as a soft hyphen, which the count
// drops; a letter of the code page's letters with marks as that letter;
// anything else as '?', a separator.
std::uint16_t LackedEntry(char32_t c) {
  if (IsMark(static_cast<UChar32>(c)) ||
      u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
    return kJoiner;
  }
  // Only letters that decompose or change when case-folded can stand for
  // others: two quick lookups spare a Chinese character the spelling. Korean
  // syllables and kana, which decompose into their own script, are passed by.
  if (!u_isalpha(static_cast<UChar32>(c))) return '?';
  if ((c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0xF900 && c <= 0xFAFF)) return '?';
  UChar decomposition[8];
  UErrorCode error = U_ZERO_ERROR;
  const bool decomposes =
      Nfkd() && unorm2_getRawDecomposition(Nfkd(), static_cast<UChar32>(c), decomposition, 8, &error) >= 0;
  if (!decomposes && !u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CHANGES_WHEN_CASEFOLDED)) return '?';
  const std::string letters = Spelling(c);
  if (letters.size() == 1) return static_cast<unsigned char>(letters[0]);
  return letters.empty() ? '?' : kSpelled;
}

}  // namespace

// For every character of the Basic Multilingual Plane: its Windows-1251 byte
// (as LackedEntry says where the code page lacks it), kSpelled for a letter
// written as several, and kComposes unless it stays as it is.
std::unique_ptr<std::array<std::uint16_t, 0x10000>> ComputedCharTable() {
  auto entries = std::make_unique<std::array<std::uint16_t, 0x10000>>();
  for (char32_t c = 0; c < 0x10000; ++c) (*entries)[c] = LackedEntry(c) | (StaysAsItIs(c) ? 0 : kComposes);
  for (int b = 0; b < 256; ++b) {
    const char32_t c = cp1251::ToUnicode(static_cast<unsigned char>(b));
    (*entries)[c] = static_cast<std::uint16_t>(((*entries)[c] & kComposes) | b);
  }
  for (char32_t c = 0xD800; c < 0xE000; ++c) (*entries)[c] = '?';  // a lone surrogate
  return entries;
}

#ifdef TALLYVANE_BUILT_CHARTABLE
// Made by make_chartable when the program is built: asking ICU about every
// character took milliseconds at the first character beyond ASCII.
#include "encoding/chartable.inc"

const std::array<std::uint16_t, 0x10000>& CharTable() { return kBuiltCharTable; }
#else
const std::array<std::uint16_t, 0x10000>& CharTable() {
  static const auto table = ComputedCharTable();
  return *table;
}
#endif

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

std::u32string ComposedNfc(const std::u32string& segment) {
  const UNormalizer2* nfc = Nfc();
  if (!nfc) return segment;
  std::u16string source;
  for (char32_t c : segment) {
    UChar units[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(units, length, c);
    source.append(units, static_cast<std::size_t>(length));
  }
  std::u16string composed(source.size() + 16, u'\0');
  UErrorCode error = U_ZERO_ERROR;
  int32_t length = unorm2_normalize(nfc, source.data(), static_cast<int32_t>(source.size()), composed.data(),
                                 static_cast<int32_t>(composed.size()), &error);
  if (error == U_BUFFER_OVERFLOW_ERROR) {
    composed.resize(static_cast<std::size_t>(length));
    error = U_ZERO_ERROR;
    length = unorm2_normalize(nfc, source.data(), static_cast<int32_t>(source.size()), composed.data(), length, &error);
  }
  if (U_FAILURE(error)) return segment;
  std::u32string characters;
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(composed.data(), i, length, c);
    characters += static_cast<char32_t>(c);
  }
  return characters;
}
