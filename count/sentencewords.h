// A text's words as numbers, in sentences: what phrases are counted from.
// Words are found and made small exactly as the count finds them; sentences
// end as count/sentenceend.h says.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "count/counted.h"
#include "count/options.h"
#include "count/sentenceend.h"
#include "count/textio.h"
#include "count/wordlist.h"
#include "count/wordscan.h"

class SentenceWords {
 public:
  // Stands between two sentences in the numbers Feed gives.
  static constexpr std::uint32_t kSentenceEnd = UINT32_MAX;

  explicit SentenceWords(const CountOptions& options);

  // Appends to `out` the number of each word the piece ends, and
  // kSentenceEnd between sentences; a word may run on into the next piece.
  void Feed(std::string_view piece, std::vector<std::uint32_t>& out);
  // Ends a text (a file of several): its last word, then kSentenceEnd.
  void EndText(std::vector<std::uint32_t>& out);

  // The number a word in small letters has, given it now if it has none yet.
  std::uint32_t Number(std::string_view smallWord);

  // Numbering a text in parts, each by a SentenceWords of its own thread
  // (count/partnumbering.h): a part starts where a word has just ended,
  // `bytesBefore` bytes of no letters after it, which left `before`; it
  // ends with a word, numbered by EndPart, or with its text, by EndText.
  SentenceWords Alike() const { return SentenceWords(options_); }
  bool IsLetter(unsigned char byte) const { return scanner_.IsLetter(byte); }
  void StartPart(const SentenceEnds& before, std::uint64_t bytesBefore);
  void EndPart(std::vector<std::uint32_t>& out);
  // Adds a part list's counts of words, which this list has numbered, and its totals.
  void Join(const SentenceWords& part);

  // The distinct words, numbered in order of first appearance, with counts.
  const WordList& Words() const { return words_; }
  std::vector<std::uint64_t> Counts() const { return words_.Counts(); }
  std::uint64_t TotalWords() const { return totalWords_; }
  std::uint64_t TextLength() const { return textLength_; }

 private:
  // A word found, its number looked up with others: a large table's slots
  // are asked for ahead, as the tally asks for them.
  struct Pending {
    std::string_view word;
    WordList::Key key;
    bool sentenceBefore;  // a sentence ended before it
  };
  static constexpr std::size_t kBatch = 32;

  // Most words are parted by one blank, which ends no sentence and no line.
  void Between(const unsigned char* begin, const unsigned char* end) {
    if (end - begin == 1 && *begin == ' ') {
      ends_.TakeBlank();
      return;
    }
    BetweenAny(begin, end);
  }
  void BetweenAny(const unsigned char* begin, const unsigned char* end);
  // The words of [p, end) numbered into `out`; returns where a word the piece
  // leaves open starts, or null.
  template <bool kBatched>
  const unsigned char* FeedWords(const unsigned char* p, const unsigned char* end, std::vector<std::uint32_t>& out);
  // One word numbered at once: the word a piece left open, or a rare one.
  void Word(std::string_view word, bool rare, bool readable, std::vector<std::uint32_t>& out);
  void RareWord(std::string_view word, std::vector<std::uint32_t>& out);
  void NumberOpenWord(std::vector<std::uint32_t>& out);
  void NumberPending(WordList::SlotView& table, std::size_t waiting, std::vector<std::uint32_t>& out);

  CountOptions options_;
  WordScanner scanner_;
  bool yoAsE_;
  WordList words_;
  std::string openWord_;  // the letters that end the last piece
  std::string rareWord_;
  std::array<Pending, kBatch> pending_;
  SentenceEnds ends_;  // what lies between the last word and the next
  std::uint64_t totalWords_ = 0;
  std::uint64_t textLength_ = 0;
};

// Reads texts in turn into `feed`, calling `endText` after each: what
// reading found, joined as for a count of words (the report in UTF-8 when
// any text was decoded).
TextRead ReadInTurn(const std::vector<Text>& texts, const PieceSink& feed, const std::function<void()>& endText);
