// The tally of a count run: every word of a text counted, the distinct words
// that pass the length limits kept in order of first appearance.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "count/options.h"

// Distinct words in order of first appearance, with a hash index for lookup.
class WordList {
 public:
  std::size_t size() const { return starts_.size() - 1; }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(arena_).substr(starts_[i], starts_[i + 1] - starts_[i]);
  }
  // The index of `word`, which is appended when it is new.
  std::size_t Insert(std::string_view word);

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t index = kFree;
  };
  static constexpr std::uint32_t kFree = UINT32_MAX;

  void Grow();

  std::string arena_;                       // the words' bytes, back to back
  std::vector<std::size_t> starts_ = {0};   // where each word starts, then the end
  std::vector<Slot> slots_ = std::vector<Slot>(1024);  // open addressing, linear probing
};

class WordTally {
 public:
  explicit WordTally(const CountOptions& options);

  // Feeds the next piece of the text; a word may run on into the next piece.
  void Feed(std::string_view piece);
  // Ends the text: a word that runs to its end is counted.
  void Finish();
  // Adds the tally of the text that follows this one; both must be finished.
  void Append(const WordTally& later);

  bool IsLetter(unsigned char byte) const { return letterOf_[byte] != 0; }
  bool TextEmpty() const { return textLength_ == 0; }
  std::uint64_t TotalWords() const { return totalWords_; }
  const WordList& Words() const { return wordList_; }
  const std::vector<std::uint64_t>& WordCounts() const { return wordCounts_; }

 private:
  bool PassesLimits(std::size_t length) const;
  void EndWord();
  void Add(std::string_view word, std::uint64_t count);

  std::array<unsigned char, 256> letterOf_{};  // the lower-case letter, or 0 for a separator
  int min_ = 0;
  int max_ = 0;
  std::string currentWord_;
  std::uint64_t textLength_ = 0;
  std::uint64_t totalWords_ = 0;
  WordList wordList_;
  std::vector<std::uint64_t> wordCounts_;
};
