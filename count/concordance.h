// Where words occur in a text: each occurrence with the text either side of
// it (keyword in context), found by the rules the count finds words by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "count/contextlines.h"
#include "count/options.h"
#include "count/phrasematch.h"
#include "count/textio.h"
#include "count/wordscan.h"

// The words a concordance looks for, each in small letters as the list holds
// it, or a phrase: such words parted by one blank.
class SoughtWords {
 public:
  explicit SoughtWords(std::vector<std::string> smallWords);
  // Which of the single words the words and phrases are made of `word`, as a
  // text has it, is under the count's rules; none when it is none of them.
  // `rare`: the word holds a rare letter or a soft hyphen.
  std::optional<std::uint32_t> Find(std::string_view word, bool rare, bool yoAsE) const;
  // The word sought that a single word Find names is on its own, if any.
  std::optional<std::uint32_t> Alone(std::uint32_t part) const {
    return alone_[part] == kNone ? std::nullopt : std::optional<std::uint32_t>(alone_[part]);
  }
  const std::vector<std::string>& Words() const { return words_; }
  // The phrases among them, their words as Find names them.
  const std::vector<PhraseMatcher::Phrase>& Phrases() const { return phrases_; }
  // The length of the longest single word, in small letters.
  std::size_t Longest() const { return byLength_.empty() ? 0 : byLength_.size() - 1; }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  std::vector<std::string> words_;
  std::vector<std::string> parts_;                    // the single words, each once
  std::vector<std::uint32_t> alone_;                  // for each of parts_, the word sought it is, or kNone
  std::vector<PhraseMatcher::Phrase> phrases_;
  std::vector<std::vector<std::uint32_t>> byLength_;  // parts_ of each length, as far as the longest
};

// The word a user typed (Windows-1251) in small letters as the list would
// hold it; none unless it is exactly one word under the options' letters.
std::optional<std::string> SoughtWord(std::string_view typed, const CountOptions& options);
// The same for a word or a phrase: words parted by blanks, given back parted
// by one blank.
std::optional<std::string> SoughtPhrase(std::string_view typed, const CountOptions& options);

// Finds the sought words in a text handed over piece by piece; a word may
// run across pieces, and its context too.
class ContextFinder {
 public:
  // `width`: the characters of context either side.
  ContextFinder(SoughtWords sought, const CountOptions& options, std::size_t width);

  // A piece read as the count reads it: its contexts are written as read.
  void Feed(std::string_view piece);
  // A piece with the bytes it comes from: its contexts are written as the
  // bytes are, where they are UTF-8 or Windows-1251.
  void Feed(const WrittenPiece& piece);
  // The text ends: the last word and the last contexts are complete.
  void Finish();
  // The lines found since the last call, taken away.
  ContextLines TakeFound();

 private:
  struct Pending {
    std::size_t start, stop;  // in buffer_
    std::uint64_t line;
    std::uint32_t sought;
  };
  void FeedText(std::string_view piece);
  void Scan(std::size_t from, std::size_t to);
  void NoteWord(std::size_t start, std::size_t stop, bool rare);
  void NotePhraseWord(std::optional<std::uint32_t> part, std::size_t start, std::size_t stop);
  void AddPending(const Pending& found);
  void CompletePending(bool ended);
  void DropPassedText();
  std::uint64_t LineAt(std::size_t offset);

  SoughtWords sought_;
  PhraseMatcher phrases_;
  std::vector<PhraseMatcher::Match> matches_;  // room for the phrases a word ends
  WordScanner scanner_;
  bool yoAsE_;
  std::size_t width_;
  std::string buffer_;           // the text from bufferAt_ on
  std::uint64_t bufferAt_ = 0;
  std::size_t scanned_ = 0;      // in buffer_: the bytes before it are scanned
  struct OpenWord {
    std::size_t start;  // in buffer_
    bool rare;
    bool tooLong;  // longer than any word sought: its letters are no longer kept
  };
  std::optional<OpenWord> open_;  // a word that runs on past scanned_
  std::size_t linesTo_ = 0;      // in buffer_: line breaks before it are counted
  std::uint64_t line_ = 1;       // the line at linesTo_
  bool crBefore_ = false;        // the byte before linesTo_ is CR
  std::vector<Pending> pending_;  // found, their right context still coming
  ContextLines found_;
  std::string left_, right_;     // room for the contexts of an occurrence, as read
  // The text's bytes, while each piece has come with them.
  bool written_ = true;
  TextEncoding encoding_{TextEncoding::Cp1251, {}};  // of the bytes
  bool started_ = false;         // the text has begun: the bytes before it (a byte-order mark) are dropped
  std::string bytes_;            // the bytes from bytesAt_ on
  std::uint64_t bytesAt_ = 0;
  std::vector<std::uint64_t> sources_;  // for each byte of buffer_, where its character starts in the bytes
  std::shared_ptr<HeldBytes> held_ = std::make_shared<HeldBytes>();  // the bytes of the lines found
};

// A batch of lines found, handed over as the text is read.
using ContextSink = std::function<void(ContextLines&&)>;

// Finds the sought words in a text, handing over the lines found after each
// piece of it. Returns what reading the text found.
TextRead FindContexts(const Text& text, const SoughtWords& sought, const CountOptions& options, std::size_t width,
                      const ContextSink& sink);
// The same, the contexts written as the text's bytes are.
TextRead FindContexts(const WrittenText& text, const SoughtWords& sought, const CountOptions& options,
                      std::size_t width, const ContextSink& sink);

// How occurrences are ordered: where they stand in the text, or by the
// first, second or third word to the left or to the right of the word (then
// by place), alphabetically as the list is.
enum class ContextOrder { Place, Left1, Left2, Left3, Right1, Right2, Right3 };

// The lines' indices in the order asked. Ordered by the words around it,
// each line's context is cut once, in the text's order.
std::vector<std::uint32_t> OrderedContexts(const ContextLines& lines, ContextOrder order, const CountOptions& options);
