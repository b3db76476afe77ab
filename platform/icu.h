// The ICU functions the decoder asks about the characters its table does
// not hold (beyond the Basic Multilingual Plane, and marks to compose),
// from ICU's library loaded at the first such question.
#pragma once

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

struct Icu {
  decltype(&u_charType) charType;
  decltype(&u_isalpha) isAlpha;
  decltype(&u_hasBinaryProperty) hasBinaryProperty;
  decltype(&u_strFoldCase) foldCase;
  decltype(&unorm2_getNFCInstance) nfcInstance;
  decltype(&unorm2_getNFKDInstance) nfkdInstance;
  decltype(&unorm2_isInert) isInert;
  decltype(&unorm2_hasBoundaryBefore) hasBoundaryBefore;
  decltype(&unorm2_isNormalized) isNormalized;
  decltype(&unorm2_normalize) normalize;
  decltype(&unorm2_getRawDecomposition) rawDecomposition;
};

// ICU's functions, or null where its library cannot be loaded.
const Icu* LoadedIcu();
