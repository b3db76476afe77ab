#include "count/wordscan.h"

#include "encoding/codepage.h"

namespace {

// ђ ѓ љ њ ќ ћ џ ў ј ґ є ї і ѕ: the small Cyrillic letters of Windows-1251 besides а-я and ё.
constexpr unsigned char kOtherCyrillic[] = {0x90, 0x83, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F,
                                            0xA2, 0xBC, 0xB4, 0xBA, 0xBF, 0xB3, 0xBE};

}  // namespace

LetterSet LetterSetFor(int lang) {
  LetterSet set{};
  const bool english = lang != lnRussian;
  const bool russian = lang != lnEnglish;
  for (int b = 'a'; b <= 'z'; ++b) set[b] = english;
  for (int b = 0xE0; b <= 0xFF; ++b) set[b] = russian;
  set[kSmallYo] = russian;
  for (unsigned char b : kOtherCyrillic) set[b] = russian;
  return set;
}

bool IsRareByte(unsigned char byte) { return (byte & 0xC0) == 0x80 && (byte | 0x10) != kSmallYo; }

WordScanner::WordScanner(int lang, bool yoRare)
    : latin_(lang != lnRussian), cyrillic_(lang != lnEnglish), yoRare_(yoRare) {
  // A byte is a letter when its small form is in the set.
  const LetterSet small = LetterSetFor(lang);
  for (int b = 0; b < 256; ++b) letters_[b] = small[cp1251::ToLower(static_cast<unsigned char>(b))];
  letters_[kSoftHyphen] = true;
}
