/*
 * Binds Hunspell's C functions from its library at the first Open and wraps one dictionary handle.
 * Load fills Calls once, and Open keeps the result in a static that lives to the program's end.
 * Each dictionary holds a reference to that static, which its destructor and Stems call through.
 * Without TALLYVANE_HUNSPELL, Open always gives null and Stems nothing.
 */
#include "platform/hunspell.h"

#include <algorithm>
#include <optional>

#include "platform/loadedlibrary.h"

#if defined(TALLYVANE_HUNSPELL)
#include <hunspell/hunspell.h>

struct HunspellDictionary::Calls {
  decltype(&Hunspell_create) create;
  decltype(&Hunspell_destroy) destroy;
  decltype(&Hunspell_stem) stem;
  decltype(&Hunspell_free_list) freeList;
};

namespace {

std::optional<HunspellDictionary::Calls> Load() {
  // TALLYVANE_HUNSPELL_LIBRARY: the soname of the library the build found.
  static const LoadedLibrary library(TALLYVANE_HUNSPELL_LIBRARY);
  HunspellDictionary::Calls calls;
  // All four functions must be found; otherwise none is used, and every Open gives null.
  if (library.Find("Hunspell_create", calls.create) && library.Find("Hunspell_destroy", calls.destroy) &&
      library.Find("Hunspell_stem", calls.stem) && library.Find("Hunspell_free_list", calls.freeList)) {
    return calls;
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<HunspellDictionary> HunspellDictionary::Open(const std::string& affixFile,
                                                             const std::string& wordFile) {
  static const std::optional<Calls> calls = Load();
  if (!calls) return nullptr;
  Hunhandle* handle = calls->create(affixFile.c_str(), wordFile.c_str());
  if (!handle) return nullptr;
  return std::unique_ptr<HunspellDictionary>(new HunspellDictionary(*calls, handle));
}

HunspellDictionary::~HunspellDictionary() { calls_.destroy(static_cast<Hunhandle*>(handle_)); }

std::vector<std::string> HunspellDictionary::Stems(const std::string& word) {
  char** list = nullptr;
  const int n = calls_.stem(static_cast<Hunhandle*>(handle_), &list, word.c_str());
  // A negative count is taken as no stems; each char* of the list is copied into a string before
  // the list is freed.
  std::vector<std::string> stems(list, list + std::max(n, 0));
  calls_.freeList(static_cast<Hunhandle*>(handle_), &list, n);
  return stems;
}
#else
struct HunspellDictionary::Calls {};

std::unique_ptr<HunspellDictionary> HunspellDictionary::Open(const std::string&, const std::string&) { return nullptr; }

HunspellDictionary::~HunspellDictionary() = default;

std::vector<std::string> HunspellDictionary::Stems(const std::string&) { return {}; }
#endif
