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

  bool operator==(const CountOptions&) const = default;
};

// The bytes that count as letters: lower-case a-z and/or the Russian small
// letters, 0xE0-0xFF and ё (0xB8).
using LetterSet = std::array<bool, 256>;

LetterSet LetterSetFor(int lang);
