#include "count/sentencewords.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "count/tally.h"

SentenceWords::SentenceWords(const CountOptions& options)
    : options_(options), scanner_(options.Lang, options.YoAsE), yoAsE_(options.YoAsE) {}

std::uint32_t SentenceWords::Number(std::string_view smallWord) {
  return static_cast<std::uint32_t>(words_.Add(smallWord, WordList::MakeKey(smallWord), 0));
}

void SentenceWords::StartPart(const SentenceEnds& before, std::uint64_t bytesBefore) {
  ends_ = before;
  textLength_ += bytesBefore;
}

void SentenceWords::EndPart(std::vector<std::uint32_t>& out) {
  if (!openWord_.empty()) NumberOpenWord(out);
  ends_.Restart();
}

void SentenceWords::Join(const SentenceWords& part) {
  const WordList& words = part.Words();
  const std::vector<std::uint64_t> counts = words.Counts();
  for (std::size_t i = 0; i < words.size(); ++i) words_.Add(words[i], WordList::MakeKey(words[i]), counts[i]);
  totalWords_ += part.totalWords_;
  textLength_ += part.textLength_;
}

void SentenceWords::BetweenAny(const unsigned char* begin, const unsigned char* end) {
  for (const unsigned char* p = begin; p < end; ++p) ends_.Take(*p);
}

void SentenceWords::Word(std::string_view word, bool rare, bool readable, std::vector<std::uint32_t>& out) {
  if (rare) return RareWord(word, out);
  const bool sentenceBefore = ends_.Ended();
  ends_.Restart();
  const WordList::Key key = readable && word.size() <= WordList::kInSlot ? WordList::ShortKey(word)
                                                                         : WordList::MakeKey(word);
  WordList::SlotView table = words_.Slots();
  if (sentenceBefore) out.push_back(kSentenceEnd);
  out.push_back(static_cast<std::uint32_t>(words_.AddInline(table, word, key, 1)));
  ++totalWords_;
}

void SentenceWords::RareWord(std::string_view word, std::vector<std::uint32_t>& out) {
  rareWord_.clear();
  AppendSmallWord(rareWord_, word, yoAsE_);
  if (rareWord_.empty()) {  // soft hyphens alone are no word: a byte between words, and no blank
    ends_.Take(kSoftHyphen);
    return;
  }
  if (ends_.Ended()) out.push_back(kSentenceEnd);
  ends_.Restart();
  out.push_back(static_cast<std::uint32_t>(words_.Add(rareWord_, WordList::MakeKey(rareWord_), 1)));
  ++totalWords_;
}

void SentenceWords::NumberPending(WordList::SlotView& table, std::size_t waiting, std::vector<std::uint32_t>& out) {
  WordList::SlotView local = table;  // in registers, not reloaded through the reference for every word
  for (std::size_t i = 0; i < waiting; ++i) {
    const Pending& word = pending_[i];
    if (word.sentenceBefore) out.push_back(kSentenceEnd);
    out.push_back(static_cast<std::uint32_t>(words_.AddInline(local, word.word, word.key, 1)));
  }
  table = local;
}

// As the tally counts words: a table that stays in the cache is read at
// once, a larger one in batches whose slots are asked for ahead; the loop's
// state is kept in locals, which the stores of numbers cannot alias.
template <bool kBatched>
const unsigned char* SentenceWords::FeedWords(const unsigned char* p, const unsigned char* end,
                                              std::vector<std::uint32_t>& out) {
  Pending* const pending = pending_.data();
  std::size_t waiting = 0;
  std::uint64_t words = 0;
  WordList::SlotView table = words_.Slots();
  const unsigned char* gap = p;
  const auto counter = [&](auto readable) {
    constexpr bool kReadable = decltype(readable)::value;
    return [&](const unsigned char* start, const unsigned char* stop, bool rare) {
      Between(gap, start);
      gap = stop;
      const std::string_view word(reinterpret_cast<const char*>(start), static_cast<std::size_t>(stop - start));
      if (rare) [[unlikely]] {
        if constexpr (kBatched) {  // the words before it first, for the order of first appearance
          NumberPending(table, waiting, out);
          waiting = 0;
        }
        RareWord(word, out);
        table = words_.Slots();  // the table may have grown
        return;
      }
      ++words;
      const bool sentenceBefore = ends_.Ended();
      ends_.Restart();
      const bool shortWord = kReadable && word.size() <= WordList::kInSlot;
      const WordList::Key key = shortWord ? WordList::ShortKey(word) : WordList::MakeKey(word);
      if constexpr (kBatched) {
        pending[waiting++] = {word, key, sentenceBefore};
        table.Prefetch(key.hash);
        if (waiting == kBatch) {
          NumberPending(table, waiting, out);
          waiting = 0;
        }
      } else {
        if (sentenceBefore) out.push_back(kSentenceEnd);
        out.push_back(static_cast<std::uint32_t>(words_.AddInline(table, word, key, 1)));
      }
    };
  };
  // Words found 16 bytes or more before the piece's end have 16 bytes to read from their start.
  const auto* const blocksEnd = end - p > 16 ? p + (end - p - 16) / 64 * 64 : p;
  WordScanner::OpenWord open = scanner_.Scan(p, blocksEnd, {}, counter(std::true_type{}));
  open = scanner_.Scan(blocksEnd, end, open, counter(std::false_type{}));
  NumberPending(table, waiting, out);  // before the piece's bytes go away
  totalWords_ += words;
  Between(gap, open.start ? open.start : end);
  return open.start;
}

void SentenceWords::Feed(std::string_view piece, std::vector<std::uint32_t>& out) {
  textLength_ += piece.size();
  const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
  const auto* const end = p + piece.size();
  const auto letter = [this](unsigned char c) { return scanner_.IsLetter(c); };
  if (!openWord_.empty()) {  // a word left open by the previous piece runs on here
    const auto* const rest = std::find_if_not(p, end, letter);
    openWord_.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(rest - p));
    p = rest;
    if (p == end) return;
    NumberOpenWord(out);
  }
  out.reserve(out.size() + piece.size() / 4);  // a word and a blank take five bytes or more, as a rule
  const bool inCache = words_.Slots().mask < WordList::kCachedSlots;
  const unsigned char* const open = inCache ? FeedWords<false>(p, end, out) : FeedWords<true>(p, end, out);
  if (open) openWord_.assign(reinterpret_cast<const char*>(open), static_cast<std::size_t>(end - open));
}

void SentenceWords::NumberOpenWord(std::vector<std::uint32_t>& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(openWord_.data());
  Word(openWord_, std::any_of(bytes, bytes + openWord_.size(), [this](unsigned char c) { return scanner_.IsRare(c); }),
       false, out);
  openWord_.clear();
}

void SentenceWords::EndText(std::vector<std::uint32_t>& out) {
  if (!openWord_.empty()) NumberOpenWord(out);
  out.push_back(kSentenceEnd);
  ends_.Restart();
}

TextRead ReadInTurn(const std::vector<Text>& texts, const PieceSink& feed, const std::function<void()>& endText) {
  JoinedRead joined;
  for (const Text& text : texts) {
    joined.Add(text(feed));
    endText();
  }
  return std::move(joined).Result();
}
