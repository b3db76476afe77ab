// The five options of a count run and the sets of letters it counts.
#pragma once

#include <array>

enum Language : int { lnRussian = 0, lnEnglish = 1, lnBoth = 2 };
enum SortOrder : int { soAlphabet = 0, soCount = 1, soNone = 2 };
enum TextSource : int { tsClipboard = 0, tsFile = 1 };

struct CountOptions {
  int Lang = lnBoth;  // -1 (no choice) counts the letters of both languages
  int Min = 0;        // words must be longer than this; 0 or less: no limit
  int Max = 0;        // words must be shorter than this; 0: no limit
  int Repeat = 0;     // words must occur more often than this; 0 or less: all
  int Sort = soNone;  // -1 keeps the order of first appearance, like soNone
  // ё (and Ё) counted as е: many Russian texts write е for ё, so «ещё» and
  // «еще» are one word on request.
  bool YoAsE = false;
  // Each word's forms counted as one, under its dictionary form: a grouping
  // of the finished tally's words, not of the count itself.
  bool Lemmas = false;

  bool operator==(const CountOptions&) const = default;
};

// The words in a run (an n-gram) the phrase lists offer.
inline constexpr int kFewestInNgram = 2;
inline constexpr int kMostInNgram = 5;

// The bytes that count as letters: lower-case a-z and/or the small Cyrillic
// letters of Windows-1251: а-я (0xE0-0xFF), ё, and those of the other
// languages written in Cyrillic (і ї є ґ ў ђ ј љ њ ћ џ ѓ ќ ѕ).
using LetterSet = std::array<bool, 256>;

// A soft hyphen (0xAD) is no letter and no separator: it is dropped, and the
// letters either side of it make one word. Other invisible characters and
// combining marks of a decoded text come to the count as this byte.
inline constexpr unsigned char kSoftHyphen = 0xAD;

inline constexpr unsigned char kSmallYo = 0xB8;    // ё
inline constexpr unsigned char kCapitalYo = 0xA8;  // Ё

LetterSet LetterSetFor(int lang);
