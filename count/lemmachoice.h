// Which of the lemmas a dictionary offers a word is the word's, and one
// spelling for a lemma written with ё and with е.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A distinct word of a text, how often it occurs, and the lemmas it may have
// (small Windows-1251 letters, as the list writes them), likeliest first
// where the dictionary knows which.
struct LemmaCandidates {
  std::string word;
  std::uint64_t count = 0;
  std::vector<std::string> lemmas;
  bool ordered = false;  // the dictionary ordered them by likelihood: the first is taken
};

// Each word's lemma: its only one; the first of ordered ones; else the one
// the other words of the text share most (a lemma of the other forms in the
// text, not the commonest form: звезда for звезды, not звезды itself), then
// one shaped like a lemma (no plural ending -ы, -и), then the word itself,
// then the first alphabetically. A word with none is its own lemma.
std::vector<std::string> ChooseLemmas(const std::vector<LemmaCandidates>& words);

// The lemmas with one spelling each for those written with ё and with е
// (чёрный and черный): the one with ё, as the dictionary writes it for one
// of the words.
void OneSpellingForYo(std::vector<std::string>& lemmas, const std::vector<LemmaCandidates>& words);
