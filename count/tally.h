// The tally of a count run: every word of a text counted, the distinct words
// that pass the length limits kept in order of first appearance.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "count/options.h"
#include "count/wordlist.h"
#include "count/wordscan.h"

// Appends a word as the list holds it: in small letters, its soft hyphens
// dropped, and with е for ё when `yoAsE`. Appends nothing for soft hyphens alone.
void AppendSmallWord(std::string& out, std::string_view word, bool yoAsE);

class WordTally {
 public:
  // `textSize`, when known, makes room at once for the words such a text
  // usually holds.
  explicit WordTally(const CountOptions& options, std::uint64_t textSize = 0);
  // The distinct words a text of `textSize` bytes usually holds.
  static std::size_t UsualWords(std::uint64_t textSize);
  // A finished tally of words counted elsewhere: `words` in order of first
  // appearance, `counts` in the same order.
  WordTally(const CountOptions& options, WordList words, std::vector<std::uint64_t> counts, std::uint64_t totalWords,
            std::uint64_t textLength);

  // The tally the same text gives under `options`, made from its finished
  // tally under both alphabets without length limits, in order of first
  // appearance: each of its words gives its runs of the chosen letters, in
  // turn, each counted as often as the word was. Lets a list be made again
  // for other options without reading the text again.
  static WordTally Relisted(const WordTally& all, const CountOptions& options);

  // The tally of groups of the words of a finished tally counted without
  // length limits: word i belongs to group groupOf[i] (in small letters),
  // whose count is the sum of its words' counts; the groups in order of
  // their first word's appearance, those the length limits of `options` pass.
  static WordTally Grouped(const WordTally& words, const CountOptions& options,
                           const std::vector<std::string>& groupOf);

  // The words of a finished tally that the length limits of `options` pass,
  // with their counts, in the same order.
  static WordTally Limited(const WordTally& words, const CountOptions& options);

  // Feeds the next piece of the text; a word may run on into the next piece.
  void Feed(std::string_view piece);
  // Ends the text: a word that runs to its end is counted, and WordCounts
  // is complete.
  void Finish();
  // Counts a word that runs to the end of the last piece, as if the text
  // ended there, and goes on with the pieces that follow.
  void EndWord();
  // The finished list, taken away: the tally keeps only its totals.
  WordList TakeWords() { return std::exchange(wordList_, WordList(1)); }
  // Forgets the listed words, keeping the totals; between pieces only.
  void ForgetWords() { wordList_.Clear(); }

  bool IsLetter(unsigned char byte) const { return scanner_.IsLetter(byte); }
  bool TextEmpty() const { return textLength_ == 0; }
  // Whether the last piece ended inside a word.
  bool WordOpen() const { return !openWord_.empty(); }
  std::uint64_t TotalWords() const { return totalWords_; }
  std::uint64_t TextLength() const { return textLength_; }
  const WordList& Words() const { return wordList_; }
  const std::vector<std::uint64_t>& WordCounts() const { return wordCounts_; }

 private:
  struct PendingWord {
    std::string_view word;  // in the piece being fed
    WordList::Key key;
  };
  static constexpr std::size_t kBatch = 32;  // words looked up together in a large table

  void FeedWords(const unsigned char* begin, const unsigned char* end);
  template <bool kLimited, bool kBatched>
  void FeedWordsWithin(const unsigned char* begin, const unsigned char* end);
  void CountPending(WordList::SlotView& table, std::size_t waiting);
  std::uint64_t AddRareWord(std::string_view word);
  void CountOpenWord();
  bool PassesLimits(std::size_t length) const;

  WordScanner scanner_;
  bool yoAsE_ = false;
  // The lengths listed: from shortest_ to shortest_ + spread_.
  std::size_t shortest_ = 1;
  std::size_t spread_ = SIZE_MAX;
  bool lengthLimited_ = false;
  std::string openWord_;  // the letters that end the last piece
  std::string rareWord_;  // room for a word made small off the quick path
  std::array<PendingWord, kBatch> pending_;
  std::uint64_t textLength_ = 0;
  std::uint64_t totalWords_ = 0;
  WordList wordList_;
  std::vector<std::uint64_t> wordCounts_;
};
