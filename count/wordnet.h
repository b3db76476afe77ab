// English lemmas from WordNet (Debian's wordnet-base): its index of lemmas
// and its lists of irregular forms, read with WordNet's own "morphy" rules.
// Hunspell's English stems are no lemmas (his -> hi, only -> on); WordNet
// knows lemmas only, and which of them the tagged texts it was made from use.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class WordNet {
 public:
  // The files of WordNet read: the index and the exceptions of each part of speech.
  static constexpr const char* kPackage = "wordnet-base";
  static constexpr const char* kDefaultFolder = "/usr/share/wordnet";
  static bool IsIn(const std::string& folder);

  // Reads WordNet from `folder`. Throws FileError naming the file that
  // cannot be read, or DictionaryError for an index that holds no words.
  explicit WordNet(const std::string& folder);

  // The lemmas a word (small Latin letters) may have, likeliest first: the
  // irregular forms' lemmas and the word itself where WordNet lists them,
  // and what the suffix rules make of it that the index holds; each weighed
  // by how often the tagged texts use it, a verb's lemma beside a word
  // listed itself as a noun less. Empty for a word WordNet lacks.
  std::vector<std::string> Lemmas(std::string_view word) const;

 private:
  enum PartOfSpeech { kNoun, kVerb, kAdjective, kAdverb, kParts };
  struct Entry {
    std::array<bool, kParts> listed{};
    std::array<std::uint32_t, kParts> tagged{};  // uses of its senses in the tagged texts
  };
  void ReadIndex(const std::string& path, PartOfSpeech part);
  void ReadExceptions(const std::string& path, PartOfSpeech part);
  void ReadTagCounts(const std::string& path);
  bool Listed(const std::string& lemma, PartOfSpeech part) const;

  std::unordered_map<std::string, Entry> index_;
  std::array<std::unordered_map<std::string, std::vector<std::string>>, kParts> exceptions_;
  std::unordered_set<std::string> irregularVerbs_;  // verbs with forms in the exceptions: none takes -ed
};
