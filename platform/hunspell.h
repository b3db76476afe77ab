// Hunspell's dictionaries, through its C functions, from its library loaded
// when word forms are first asked for: a count without them does not load it.
#pragma once

#include <memory>
#include <string>
#include <vector>

class HunspellDictionary {
 public:
  struct Calls;  // Hunspell's functions, as loaded
  // The dictionary of these two files; null where Hunspell's library
  // cannot be loaded or the build has none.
  static std::unique_ptr<HunspellDictionary> Open(const std::string& affixFile, const std::string& wordFile);
  ~HunspellDictionary();
  HunspellDictionary(const HunspellDictionary&) = delete;
  HunspellDictionary& operator=(const HunspellDictionary&) = delete;

  // The stems Hunspell gives a word, in the dictionary's encoding (UTF-8).
  std::vector<std::string> Stems(const std::string& word);

 private:
  HunspellDictionary(const Calls& calls, void* handle) : calls_(calls), handle_(handle) {}

  const Calls& calls_;
  void* handle_;
};
