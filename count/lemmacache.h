// What the dictionaries said of each word in earlier runs, kept in the
// user's cache folder so that a text's words need not load them again:
// loading Hunspell's Russian dictionary and asking it for tens of thousands
// of words costs many times a count. The file is read by mapping it; one
// written for other dictionary files (stale) or damaged is never trusted,
// and is written anew.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class LemmaCache {
 public:
  using Lemmas = std::unordered_map<std::string, std::vector<std::string>>;

  // The cache at `path` made for dictionaries described by `key` (their
  // files' names, sizes and times); empty where the file is missing, made
  // for another key, or damaged.
  LemmaCache(std::string path, std::string key);
  ~LemmaCache();
  LemmaCache(const LemmaCache&) = delete;
  LemmaCache& operator=(const LemmaCache&) = delete;

  bool Empty() const { return slots_ == 0; }
  // Whether it holds `word` (small Windows-1251 letters), and then what the
  // dictionaries gave it.
  bool Find(std::string_view word, std::vector<std::string>& lemmas) const;
  // Writes the file anew with its words and `more`, through the safe file
  // replacement; a cache that cannot be written is only not kept.
  void Write(const Lemmas& more) const;

  // $XDG_CACHE_HOME/tallyvane/lemmas.cache, or ~/.cache/tallyvane/lemmas.cache.
  static std::string DefaultPath();
  // The key of dictionary files: each one's name, size and time of change.
  static std::string KeyOf(const std::vector<std::string>& files);

 private:
  std::string path_, key_;
  const char* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::uint32_t slots_ = 0;
};
