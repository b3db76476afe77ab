#include "count/sentencewords.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "count/tally.h"

namespace {

constexpr unsigned char kEllipsis = 0x85;  // … in Windows-1251
constexpr unsigned char kNoBreakSpace = 0xA0;

}  // namespace

SentenceWords::SentenceWords(const CountOptions& options)
    : scanner_(options.Lang, options.YoAsE), yoAsE_(options.YoAsE) {
  pending_.reserve(kBatch);
}

std::uint32_t SentenceWords::Number(std::string_view smallWord) {
  return static_cast<std::uint32_t>(words_.Add(smallWord, WordList::MakeKey(smallWord), 0));
}

void SentenceWords::Between(const unsigned char* begin, const unsigned char* end) {
  for (const unsigned char* p = begin; p < end; ++p) {
    switch (*p) {
      case '.': case '!': case '?': case kEllipsis:
        ended_ = true;
        lineBroken_ = afterCr_ = false;
        break;
      case '\n':
        if (!afterCr_) {
          ended_ = ended_ || lineBroken_;  // a second break with only blanks between: a blank line
          lineBroken_ = true;
        }
        afterCr_ = false;
        break;
      case '\r':
        ended_ = ended_ || lineBroken_;
        lineBroken_ = afterCr_ = true;
        break;
      case ' ': case '\t': case '\f': case '\v': case kNoBreakSpace:
        afterCr_ = false;
        break;
      default:
        lineBroken_ = afterCr_ = false;
    }
  }
}

void SentenceWords::Word(std::string_view word, bool rare, bool readable, std::vector<std::uint32_t>& out) {
  const bool sentenceBefore = ended_;
  ended_ = lineBroken_ = afterCr_ = false;
  if (!rare) {
    const WordList::Key key = readable && word.size() <= WordList::kInSlot ? WordList::ShortKey(word)
                                                                           : WordList::MakeKey(word);
    words_.Prefetch(key.hash);
    pending_.push_back({word, key, sentenceBefore});
    ++totalWords_;
    if (pending_.size() == kBatch) NumberPending(out);
    return;
  }
  NumberPending(out);  // the words before it first, for the order of first appearance
  rareWord_.clear();
  AppendSmallWord(rareWord_, word, yoAsE_);
  if (rareWord_.empty()) {  // soft hyphens alone are no word
    ended_ = sentenceBefore;
    return;
  }
  if (sentenceBefore) out.push_back(kSentenceEnd);
  out.push_back(static_cast<std::uint32_t>(words_.Add(rareWord_, WordList::MakeKey(rareWord_), 1)));
  ++totalWords_;
}

void SentenceWords::NumberPending(std::vector<std::uint32_t>& out) {
  WordList::SlotView table = words_.Slots();
  for (const Pending& word : pending_) {
    if (word.sentenceBefore) out.push_back(kSentenceEnd);
    out.push_back(static_cast<std::uint32_t>(words_.AddInline(table, word.word, word.key, 1)));
  }
  pending_.clear();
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
    const auto* bytes = reinterpret_cast<const unsigned char*>(openWord_.data());
    Word(openWord_, std::any_of(bytes, bytes + openWord_.size(), [this](unsigned char c) { return scanner_.IsRare(c); }),
         false, out);
    NumberPending(out);  // before the open word's letters go
    openWord_.clear();
  }
  const unsigned char* gap = p;
  const auto counter = [&](auto readable) {
    return [&, readable](const unsigned char* start, const unsigned char* stop, bool rare) {
      Between(gap, start);
      gap = stop;
      Word(std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(stop - start)), rare,
           decltype(readable)::value, out);
    };
  };
  // Words found 16 bytes or more before the piece's end have 16 bytes to read from their start.
  const auto* const blocksEnd = end - p > 16 ? p + (end - p - 16) / 64 * 64 : p;
  WordScanner::OpenWord open = scanner_.Scan(p, blocksEnd, {}, counter(std::true_type{}));
  open = scanner_.Scan(blocksEnd, end, open, counter(std::false_type{}));
  NumberPending(out);  // before the piece's bytes go away
  if (open.start) {
    Between(gap, open.start);
    openWord_.assign(reinterpret_cast<const char*>(open.start), static_cast<std::size_t>(end - open.start));
  } else {
    Between(gap, end);
  }
}

void SentenceWords::EndText(std::vector<std::uint32_t>& out) {
  if (!openWord_.empty()) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(openWord_.data());
    Word(openWord_, std::any_of(bytes, bytes + openWord_.size(), [this](unsigned char c) { return scanner_.IsRare(c); }),
         false, out);
    NumberPending(out);
    openWord_.clear();
  }
  out.push_back(kSentenceEnd);
  ended_ = lineBroken_ = afterCr_ = false;
}

TextRead ReadInTurn(const std::vector<Text>& texts, const PieceSink& feed, const std::function<void()>& endText) {
  TextRead joined;
  bool decoded = false;
  for (const Text& text : texts) {
    TextRead read = text(feed);
    endText();
    if (read.report == ReportEncoding::Utf8) joined.report = ReportEncoding::Utf8;
    if (!decoded && read.encoding.kind != TextEncoding::Cp1251) {
      joined.encoding = read.encoding;
      decoded = true;
    }
    std::move(read.broken.begin(), read.broken.end(), std::back_inserter(joined.broken));
  }
  return joined;
}
