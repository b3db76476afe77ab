// Phrases sought in a concordance: sought words that follow one another
// inside one sentence, as phrases are counted (count/sentenceend.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "count/sentenceend.h"

// Matches phrases as the words of a text come, one by one: it keeps the last
// words that may still begin one, with their places.
class PhraseMatcher {
 public:
  struct Phrase {
    std::uint32_t sought;               // which of the words sought it is
    std::vector<std::uint32_t> parts;   // its words, as SoughtWords::Find names them
  };
  struct Match {
    std::size_t start;  // of its first word
    std::uint64_t line;
    std::uint32_t sought;
  };

  explicit PhraseMatcher(std::vector<Phrase> phrases);

  bool Empty() const { return phrases_.empty(); }
  // A word of the text: `part` is which of the phrases' words it is, none
  // when it is none of them; `sentenceBefore`: a sentence ended since the
  // word before. Appends the phrases it ends to `matches`.
  void Note(std::optional<std::uint32_t> part, std::size_t start, std::size_t stop, std::uint64_t line,
            bool sentenceBefore, std::vector<Match>& matches);
  // Nothing before here can begin a phrase (a word no phrase holds).
  void Break() { recent_.clear(); }
  // Where the words kept start and the last stops: none when none is kept.
  std::optional<std::size_t> FirstStart() const;
  std::optional<std::size_t> LastStop() const;
  // The text before `drop` is let go: places move back by as much.
  void Shift(std::size_t drop);

 private:
  struct Word {
    std::uint32_t part;
    std::size_t start, stop;
    std::uint64_t line;
  };
  std::vector<Phrase> phrases_;
  std::size_t longest_ = 0;   // words in the longest phrase
  std::vector<Word> recent_;  // the last words, each a phrase's, no sentence ending between them
};
