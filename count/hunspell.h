// A Hunspell dictionary, through Hunspell's C functions: its C++ classes
// would tie the program to the compiler Hunspell was built with.
#pragma once

#include <memory>
#include <string>
#include <vector>

class HunspellDictionary {
 public:
  // The dictionary of these two files; null where the build has no Hunspell
  // or Hunspell cannot make one of them.
  static std::unique_ptr<HunspellDictionary> Open(const std::string& affixFile, const std::string& wordFile);
  ~HunspellDictionary();
  HunspellDictionary(const HunspellDictionary&) = delete;
  HunspellDictionary& operator=(const HunspellDictionary&) = delete;

  // The stems Hunspell gives a word, in the dictionary's encoding (UTF-8).
  std::vector<std::string> Stems(const std::string& word);
  // Whether the dictionary knows a word (in UTF-8), and the encoding it is in.
  bool Knows(const std::string& word);
  std::string Encoding();

 private:
  explicit HunspellDictionary(void* handle) : handle_(handle) {}

  void* handle_;
};
