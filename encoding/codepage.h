// The Windows-1251 code page: lower-casing, the order of report lines and
// conversion to and from UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cp1251 {

// Whether a character is a Latin letter, a-z or A-Z.
constexpr bool IsAsciiLetter(char32_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// The small form of a byte's character; bytes without one map to themselves.
unsigned char ToLower(unsigned char byte);

// Lower-cases a whole text in place.
void ToLower(std::string& text);

// Orders two report lines: blank < digits < a-z < the Russian letters in the
// alphabet's order (ё between е and ж; the other Cyrillic letters each right
// after the Russian letter nearest it), letters compared without case.
// Returns <0, 0 or >0 like strcmp.
int CompareLines(std::string_view a, std::string_view b);

// A number that orders texts as CompareLines orders their first 8 characters:
// a smaller number is a smaller text; texts with equal numbers are told
// apart by CompareLines. Sorting millions of words compares these in place
// and reads the words only on a tie.
std::uint64_t LinePrefix(std::string_view text);

// Every byte has a character; 0x98, unassigned, maps to U+0098.
char32_t ToUnicode(unsigned char byte);

std::string ToUtf8(std::string_view text);
// The same, appended to `out`: a long list is written in UTF-8 a line at a
// time, never held twice.
void AppendUtf8Text(std::string& out, std::string_view text);

// Characters the code page lacks, and malformed UTF-8, become '?'.
std::string FromUtf8(std::string_view utf8);

}  // namespace cp1251
