#include "count/tally.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "encoding/codepage.h"

WordTally::WordTally(const CountOptions& options, std::uint64_t textSize)
    : scanner_(options.Lang, options.YoAsE), yoAsE_(options.YoAsE) {
  // Compared as numbers: a Min of 0 or below is no limit, a Max of 0 is none,
  // and a Max below 2 lets nothing pass.
  const std::size_t shortest = options.Min > 0 ? std::size_t(options.Min) + 1 : 1;
  const std::size_t longest = options.Max == 0 ? SIZE_MAX : options.Max > 1 ? std::size_t(options.Max) - 1 : 0;
  lengthLimited_ = shortest > 1 || longest != SIZE_MAX;
  if (longest >= shortest) {
    shortest_ = shortest;
    spread_ = longest - shortest;
  } else {
    shortest_ = SIZE_MAX;  // no length is listed
    spread_ = 0;
  }
  wordList_.Reserve(UsualWords(textSize));
}

std::size_t WordTally::UsualWords(std::uint64_t textSize) {
  // A text's vocabulary grows about as the square root of its length: 40
  // thousand distinct words in 44 MB of English or Russian prose.
  // Room is made for at most the vocabulary of 256 MiB: a larger text may be
  // a sparse file of a few words, and a table that must grow still can.
  constexpr std::uint64_t kLargestGuess = std::uint64_t{1} << 28;
  return static_cast<std::size_t>(6 * std::sqrt(static_cast<double>(std::min(textSize, kLargestGuess))));
}

WordTally::WordTally(const CountOptions& options, WordList words, std::vector<std::uint64_t> counts,
                     std::uint64_t totalWords, std::uint64_t textLength)
    : WordTally(options) {
  textLength_ = textLength;
  totalWords_ = totalWords;
  wordList_ = std::move(words);
  wordCounts_ = std::move(counts);
}

WordTally WordTally::Grouped(const WordTally& words, const CountOptions& options,
                             const std::vector<std::string>& groupOf) {
  WordTally grouped(options);
  grouped.textLength_ = words.textLength_;
  grouped.totalWords_ = words.totalWords_;
  for (std::size_t i = 0; i < words.Words().size(); ++i) {
    const std::string& group = groupOf[i];
    if (grouped.PassesLimits(group.size())) {
      grouped.wordList_.Add(group, WordList::MakeKey(group), words.wordCounts_[i]);
    }
  }
  grouped.wordCounts_ = grouped.wordList_.Counts();
  return grouped;
}

WordTally WordTally::Limited(const WordTally& words, const CountOptions& options) {
  WordTally limited(options);
  limited.textLength_ = words.textLength_;
  limited.totalWords_ = words.totalWords_;
  limited.wordList_.Reserve(words.Words().size());
  for (std::size_t i = 0; i < words.Words().size(); ++i) {
    const std::string_view word = words.Words()[i];
    if (limited.PassesLimits(word.size())) limited.wordList_.Add(word, WordList::MakeKey(word), words.wordCounts_[i]);
  }
  limited.wordCounts_ = limited.wordList_.Counts();
  return limited;
}

WordTally WordTally::Relisted(const WordTally& all, const CountOptions& options) {
  WordTally relisted(options);
  relisted.textLength_ = all.textLength_;
  const WordList& words = all.Words();
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const std::uint64_t count = all.wordCounts_[i];
    const auto letter = [&](char c) { return relisted.IsLetter(static_cast<unsigned char>(c)); };
    for (auto at = word.begin(); at != word.end();) {
      const auto start = std::find_if(at, word.end(), letter);
      at = std::find_if_not(start, word.end(), letter);
      if (start == at) break;
      std::string_view run(&*start, static_cast<std::size_t>(at - start));
      relisted.totalWords_ += count;
      if (!relisted.PassesLimits(run.size())) continue;
      if (relisted.yoAsE_ && run.find(static_cast<char>(kSmallYo)) != std::string_view::npos) {
        relisted.rareWord_.clear();
        AppendSmallWord(relisted.rareWord_, run, true);
        run = relisted.rareWord_;
      }
      relisted.wordList_.Add(run, WordList::MakeKey(run), count);
    }
  }
  relisted.wordCounts_ = relisted.wordList_.Counts();
  return relisted;
}

void WordTally::Feed(std::string_view piece) {
  textLength_ += piece.size();
  const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
  const auto* const end = p + piece.size();
  // A word left open by the previous piece runs on here.
  if (!openWord_.empty()) {
    const auto* const rest = std::find_if_not(p, end, [this](unsigned char c) { return scanner_.IsLetter(c); });
    openWord_.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(rest - p));
    p = rest;
    if (p == end) return;
    CountOpenWord();
  }
  FeedWords(p, end);
}

void WordTally::FeedWords(const unsigned char* begin, const unsigned char* end) {
  // A table that stays in the cache is read at once: the processor overlaps
  // its few misses by itself. A larger one is read in batches, each slot
  // prefetched well before it is needed.
  const bool inCache = wordList_.Slots().mask < WordList::kCachedSlots;
  if (lengthLimited_) {
    inCache ? FeedWordsWithin<true, false>(begin, end) : FeedWordsWithin<true, true>(begin, end);
  } else {  // no length to test
    inCache ? FeedWordsWithin<false, false>(begin, end) : FeedWordsWithin<false, true>(begin, end);
  }
}

// The loop's state is kept in locals, so that it stays in registers: the
// stores of waiting words could alias any member.
template <bool kLimited, bool kBatched>
void WordTally::FeedWordsWithin(const unsigned char* begin, const unsigned char* end) {
  const std::size_t shortest = shortest_, spread = spread_;
  PendingWord* const pending = pending_.data();
  std::size_t waiting = 0;
  std::uint64_t words = 0;
  WordList::SlotView table = wordList_.Slots();
  // `readable`: 16 bytes may be read from the start of every word found.
  const auto counter = [&](auto readable) {
    constexpr bool kReadable = decltype(readable)::value;
    return [&](const unsigned char* start, const unsigned char* stop, bool rare) {
      if (rare) [[unlikely]] {
        if constexpr (kBatched) {  // the words before it first, for the order of first appearance
          CountPending(table, waiting);
          waiting = 0;
        }
        const auto length = static_cast<std::size_t>(stop - start);
        words += AddRareWord(std::string_view(reinterpret_cast<const char*>(start), length));
        table = wordList_.Slots();  // the table may have grown
        return;
      }
      ++words;
      const auto length = static_cast<std::size_t>(stop - start);
      if constexpr (kLimited) {
        if (length - shortest > spread) return;  // one comparison: lengths below the shortest wrap around
      }
      const std::string_view word(reinterpret_cast<const char*>(start), length);
      // Most words have up to 16 letters and 16 bytes to read from their
      // start: their key takes no branch. The others' is made out of line.
      const bool shortWord = kReadable && length <= WordList::kInSlot;
      if constexpr (kBatched) {
        PendingWord& next = pending[waiting++];
        next.word = word;
        next.key = shortWord ? WordList::ShortKey(word) : WordList::MakeKey(word);
        table.Prefetch(next.key.hash);
        if (waiting == kBatch) {
          CountPending(table, waiting);
          waiting = 0;
        }
      } else if (shortWord) {
        wordList_.AddInline(table, word, WordList::ShortKey(word), 1);
      } else {
        wordList_.Add(word, WordList::MakeKey(word), 1);
        table = wordList_.Slots();  // the table may have grown
      }
    };
  };
  // A word found in the whole blocks that end 16 bytes or more before the
  // piece's end has 16 bytes to read from its start; the few words after
  // those blocks are read byte by byte.
  const auto* const blocksEnd =
      end - begin > 16 ? begin + (end - begin - 16) / 64 * 64 : begin;
  WordScanner::OpenWord open = scanner_.Scan(begin, blocksEnd, {}, counter(std::true_type{}));
  open = scanner_.Scan(blocksEnd, end, open, counter(std::false_type{}));
  CountPending(table, waiting);  // before the piece's bytes go away
  totalWords_ += words;
  if (open.start) {
    openWord_.assign(reinterpret_cast<const char*>(open.start), static_cast<std::size_t>(end - open.start));
  }
}

void WordTally::CountPending(WordList::SlotView& table, std::size_t waiting) {
  WordList::SlotView local = table;  // in registers, not reloaded through the reference for every word
  for (std::size_t i = 0; i < waiting; ++i) wordList_.AddInline(local, pending_[i].word, pending_[i].key, 1);
  table = local;
}

void WordTally::CountOpenWord() {
  const auto* bytes = reinterpret_cast<const unsigned char*>(openWord_.data());
  if (std::any_of(bytes, bytes + openWord_.size(), [this](unsigned char c) { return scanner_.IsRare(c); })) {
    totalWords_ += AddRareWord(openWord_);
  } else {
    ++totalWords_;
    if (PassesLimits(openWord_.size())) wordList_.Add(openWord_, WordList::MakeKey(openWord_), 1);
  }
  openWord_.clear();
}

void AppendSmallWord(std::string& out, std::string_view word, bool yoAsE) {
  for (char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == kSoftHyphen) continue;
    const unsigned char small = cp1251::ToLower(byte);
    out += static_cast<char>(yoAsE && small == kSmallYo ? 0xE5 : small);  // е for ё, when asked
  }
}

// A word with a rare letter or a soft hyphen: made small by the table, its
// soft hyphens dropped. Returns whether it is a word: soft hyphens alone are none.
std::uint64_t WordTally::AddRareWord(std::string_view word) {
  rareWord_.clear();
  AppendSmallWord(rareWord_, word, yoAsE_);
  if (rareWord_.empty()) return 0;
  if (PassesLimits(rareWord_.size())) wordList_.Add(rareWord_, WordList::MakeKey(rareWord_), 1);
  return 1;
}

void WordTally::EndWord() {
  if (!openWord_.empty()) CountOpenWord();
}

void WordTally::Finish() {
  EndWord();
  wordCounts_ = wordList_.Counts();
}

bool WordTally::PassesLimits(std::size_t length) const {
  return length - shortest_ <= spread_;  // one comparison: lengths below shortest_ wrap around
}

