/*
 * Wraps a Hunspell handle held as an untyped pointer, calling Hunspell's C functions when built
 * with TALLYVANE_HUNSPELL; without it, Open returns null and the queries return empty or false.
 */
#include "count/hunspell.h"

#include <algorithm>

#if defined(TALLYVANE_HUNSPELL)
#include <hunspell/hunspell.h>

std::unique_ptr<HunspellDictionary> HunspellDictionary::Open(const std::string& affixFile,
                                                             const std::string& wordFile) {
  Hunhandle* handle = Hunspell_create(affixFile.c_str(), wordFile.c_str());
  if (!handle) return nullptr;
  return std::unique_ptr<HunspellDictionary>(new HunspellDictionary(handle));
}

HunspellDictionary::~HunspellDictionary() { Hunspell_destroy(static_cast<Hunhandle*>(handle_)); }

std::vector<std::string> HunspellDictionary::Stems(const std::string& word) {
  char** list = nullptr;
  const int n = Hunspell_stem(static_cast<Hunhandle*>(handle_), &list, word.c_str());
  // A negative count is taken as no stems; each returned C string is copied into the vector before
  // Hunspell frees its list.
  std::vector<std::string> stems(list, list + std::max(n, 0));
  Hunspell_free_list(static_cast<Hunhandle*>(handle_), &list, n);
  return stems;
}
bool HunspellDictionary::Knows(const std::string& word) {
  return Hunspell_spell(static_cast<Hunhandle*>(handle_), word.c_str()) != 0;
}

std::string HunspellDictionary::Encoding() {
  const char* encoding = Hunspell_get_dic_encoding(static_cast<Hunhandle*>(handle_));
  // A null encoding from Hunspell is returned as an empty string.
  return encoding ? encoding : "";
}
#else
std::unique_ptr<HunspellDictionary> HunspellDictionary::Open(const std::string&, const std::string&) { return nullptr; }

HunspellDictionary::~HunspellDictionary() = default;

std::vector<std::string> HunspellDictionary::Stems(const std::string&) { return {}; }

bool HunspellDictionary::Knows(const std::string&) { return false; }

std::string HunspellDictionary::Encoding() { return {}; }
#endif
