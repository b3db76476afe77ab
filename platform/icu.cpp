#include "platform/icu.h"

#include <unicode/uvernum.h>

#include <optional>

#include "platform/loadedlibrary.h"

namespace {

// A function's name in the library: ICU's headers rename each by its
// version (u_charType is u_charType_72), so the name is taken after that.
#define ICU_NAME(function) ICU_NAME_OF(function)
#define ICU_NAME_OF(function) #function

std::optional<Icu> Load() {
  // The version the program was built with, as linking would have recorded it.
  static const LoadedLibrary library("libicuuc.so." U_ICU_VERSION_SHORT);
  Icu icu;
  const bool found = library.Find(ICU_NAME(u_charType), icu.charType) &&
                     library.Find(ICU_NAME(u_isalpha), icu.isAlpha) &&
                     library.Find(ICU_NAME(u_hasBinaryProperty), icu.hasBinaryProperty) &&
                     library.Find(ICU_NAME(u_strFoldCase), icu.foldCase) &&
                     library.Find(ICU_NAME(unorm2_getNFCInstance), icu.nfcInstance) &&
                     library.Find(ICU_NAME(unorm2_getNFKDInstance), icu.nfkdInstance) &&
                     library.Find(ICU_NAME(unorm2_isInert), icu.isInert) &&
                     library.Find(ICU_NAME(unorm2_hasBoundaryBefore), icu.hasBoundaryBefore) &&
                     library.Find(ICU_NAME(unorm2_isNormalized), icu.isNormalized) &&
                     library.Find(ICU_NAME(unorm2_normalize), icu.normalize) &&
                     library.Find(ICU_NAME(unorm2_getRawDecomposition), icu.rawDecomposition);
  if (!found) return std::nullopt;
  return icu;
}

}  // namespace

const Icu* LoadedIcu() {
  static const std::optional<Icu> icu = Load();
  return icu ? &*icu : nullptr;
}
