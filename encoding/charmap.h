// Each character's place in Windows-1251: its byte, or what stands for it
// where the code page lacks it, and whether NFC may change it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// An entry's flags beside its byte.
inline constexpr std::uint16_t kComposes = 0x100;  // NFC may change the character or join it to the one before
inline constexpr std::uint16_t kSpelled = 0x200;   // written as several letters: ß as ss, ﬁ as fi

// For every character of the Basic Multilingual Plane: its Windows-1251
// byte; where the code page lacks it, a soft hyphen for a combining mark or
// an invisible character (which the count drops), the letter a Latin or
// Cyrillic letter with marks or in a compatibility form stands for, and '?'
// for anything else. Made when the program is built, from ICU's data.
const std::array<std::uint16_t, 0x10000>& CharTable();

// The same table computed from the ICU the program runs with.
std::unique_ptr<std::array<std::uint16_t, 0x10000>> ComputedCharTable();

// Any character's entry, beyond the Basic Multilingual Plane too.
std::uint16_t Entry(char32_t c);

// Appends a character's bytes: one, or the letters of a spelled one.
void AppendCharacter(std::string& out, char32_t c);

// A character and the combining characters after it, composed to NFC.
std::u32string ComposedNfc(const std::u32string& segment);
