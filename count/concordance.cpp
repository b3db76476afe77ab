#include "count/concordance.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <bit>
#include <numeric>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "count/tally.h"
#include "count/writtencontext.h"
#include "encoding/codepage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The line breaks in [p, p + n): each CR, and each LF but one after a CR.
// `crBefore` tells whether the byte before p is CR, and is left telling
// whether the last one is.
std::uint64_t LineBreaks(const char* p, std::size_t n, bool& crBefore) {
  if (n == 0) return 0;
  std::uint64_t breaks = (p[0] == '\r') + (p[0] == '\n' && !crBefore);
  std::size_t i = 1;
#if defined(__SSE2__)
  // A byte is a break when it is CR, or LF after a byte that is not CR: each
  // 16 bytes are compared with the 16 before them, shifted by one. Counts
  // are summed a byte each, for up to 255 rounds, then added up.
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  while (n - i >= 16) {
    __m128i counts = _mm_setzero_si128();
    for (int round = 0; round < 255 && n - i >= 16; ++round, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 1));
      const __m128i isBreak = _mm_or_si128(_mm_cmpeq_epi8(bytes, cr),
                                           _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(bytes, lf)));
      counts = _mm_sub_epi8(counts, isBreak);  // a break's bytes are all ones: -1
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    breaks += static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
              static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; i < n; ++i) breaks += p[i] == '\r' || (p[i] == '\n' && p[i - 1] != '\r');
  crBefore = p[n - 1] == '\r';
  return breaks;
}

}  // namespace

SoughtWords::SoughtWords(std::vector<std::string> smallWords) : words_(std::move(smallWords)) {
  const auto partOf = [&](std::string_view word) {
    const auto found = std::find(parts_.begin(), parts_.end(), word);
    if (found != parts_.end()) return static_cast<std::uint32_t>(found - parts_.begin());
    parts_.emplace_back(word);
    alone_.push_back(kNone);
    return static_cast<std::uint32_t>(parts_.size() - 1);
  };
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const auto sought = static_cast<std::uint32_t>(i);
    std::vector<std::uint32_t> parts;
    for (std::size_t at = 0; at <= words_[i].size();) {
      const std::size_t blank = std::min(words_[i].find(' ', at), words_[i].size());
      parts.push_back(partOf(std::string_view(words_[i]).substr(at, blank - at)));
      at = blank + 1;
    }
    if (parts.size() > 1) {
      phrases_.push_back({sought, std::move(parts)});
    } else if (alone_[parts.front()] == kNone) {
      alone_[parts.front()] = sought;  // the same word twice is found as the first
    }
  }
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    const std::size_t length = parts_[i].size();
    if (length >= byLength_.size()) byLength_.resize(length + 1);
    byLength_[length].push_back(static_cast<std::uint32_t>(i));
  }
}

std::optional<std::uint32_t> SoughtWords::Find(std::string_view word, bool rare, bool yoAsE) const {
  if (!rare) {
    // A word with no rare letter (nor ё, when it is read as е) has as many
    // small letters as letters: most words are told apart by their length,
    // the rest mostly by their first letter.
    if (word.size() >= byLength_.size()) return std::nullopt;
    for (std::uint32_t i : byLength_[word.size()]) {
      const std::string& sought = parts_[i];
      std::size_t k = 0;
      while (k < word.size() && cp1251::ToLower(static_cast<unsigned char>(word[k])) == static_cast<unsigned char>(sought[k])) {
        ++k;
      }
      if (k == word.size()) return i;
    }
    return std::nullopt;
  }
  std::string small;
  small.reserve(word.size());
  AppendSmallWord(small, word, yoAsE);
  if (small.empty() || small.size() >= byLength_.size() || byLength_[small.size()].empty()) return std::nullopt;
  const auto found = std::find(parts_.begin(), parts_.end(), small);
  if (found == parts_.end()) return std::nullopt;
  return static_cast<std::uint32_t>(found - parts_.begin());
}

std::optional<std::string> SoughtWord(std::string_view typed, const CountOptions& options) {
  const WordScanner scanner(options.Lang, options.YoAsE);
  const auto letter = [&](char c) { return scanner.IsLetter(static_cast<unsigned char>(c)); };
  if (typed.empty() || !std::all_of(typed.begin(), typed.end(), letter)) return std::nullopt;
  std::string small;
  AppendSmallWord(small, typed, options.YoAsE);
  if (small.empty()) return std::nullopt;
  return small;
}

std::optional<std::string> SoughtPhrase(std::string_view typed, const CountOptions& options) {
  std::string phrase;
  for (std::size_t at = 0; at < typed.size();) {
    const std::size_t start = typed.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    const std::size_t stop = std::min(typed.find_first_of(" \t", start), typed.size());
    const std::optional<std::string> word = SoughtWord(typed.substr(start, stop - start), options);
    if (!word) return std::nullopt;
    if (!phrase.empty()) phrase += ' ';
    phrase += *word;
    at = stop;
  }
  if (phrase.empty()) return std::nullopt;
  return phrase;
}

ContextFinder::ContextFinder(SoughtWords sought, const CountOptions& options, std::size_t width)
    : sought_(std::move(sought)), phrases_(sought_.Phrases()), scanner_(options.Lang, options.YoAsE), yoAsE_(options.YoAsE), width_(width) {
  if (sought_.Words().size() > ContextLines::kMostSought) throw std::length_error("Too many words sought");
}

void ContextFinder::Feed(std::string_view piece) {
  if (!piece.empty()) written_ = false;
  FeedText(piece);
}

void ContextFinder::Feed(const WrittenPiece& piece) {
  if (piece.encoding != TextEncoding::Auto) encoding_ = {piece.encoding, std::string(piece.iconvName)};
  if (written_ && !piece.sources && !piece.text.empty()) {  // then shown as read
    written_ = false;
    bytes_.clear();
    sources_.clear();
  }
  if (written_) {
    bytes_.append(piece.bytes);
    if (!started_ && !piece.text.empty()) {
      started_ = true;
      const std::uint64_t start = std::max(bytesAt_, piece.sources->front());
      bytes_.erase(0, static_cast<std::size_t>(start - bytesAt_));
      bytesAt_ = start;
    }
    sources_.insert(sources_.end(), piece.sources->begin(),
                    piece.sources->begin() + static_cast<std::ptrdiff_t>(piece.text.size()));
  }
  FeedText(piece.text);
}

void ContextFinder::FeedText(std::string_view piece) {
  buffer_.append(piece);
  Scan(scanned_, buffer_.size());
  CompletePending(false);
  DropPassedText();
}

void ContextFinder::Finish() {
  if (open_ && !open_->tooLong) {  // a word runs to the text's end
    NoteWord(open_->start, buffer_.size(), open_->rare);
    open_.reset();
  }
  CompletePending(true);
}

ContextLines ContextFinder::TakeFound() {
  ContextLines found = std::exchange(found_, ContextLines());
  // Lines cut from the text's bytes take the bytes they are cut from along.
  if (written_ && !found.empty()) found.CutFrom(std::exchange(held_, std::make_shared<HeldBytes>()), encoding_, width_);
  return found;
}

void ContextFinder::Scan(std::size_t from, std::size_t to) {
  const auto* base = reinterpret_cast<const unsigned char*>(buffer_.data());
  // A word that runs on is carried into the next piece, not scanned again:
  // a text that is one long word is scanned once.
  WordScanner::OpenWord open;
  if (open_) open = {base + open_->start, open_->rare};
  bool passOver = open_ && open_->tooLong;  // the first word ended is the one running in
  const auto onWord = [&](const unsigned char* start, const unsigned char* stop, bool rare) {
    if (std::exchange(passOver, false)) return;
    NoteWord(static_cast<std::size_t>(start - base), static_cast<std::size_t>(stop - base), rare);
  };
  open = scanner_.Scan(base + from, base + to, open, onWord);
  const bool tooLongRunsOn = passOver;  // not passed over: it has not ended
  open_.reset();
  if (open.start) {
    const auto start = static_cast<std::size_t>(open.start - base);
    // Without a rare letter or a soft hyphen each letter is one of the word
    // in small letters, and more to come cannot make it shorter.
    const bool tooLong = tooLongRunsOn || (!open.rare && to - start > sought_.Longest());
    open_ = OpenWord{start, open.rare, tooLong};
    if (tooLong) phrases_.Break();  // a word no phrase holds; its start is not kept
  }
  scanned_ = to;
}

void ContextFinder::NoteWord(std::size_t start, std::size_t stop, bool rare) {
  const std::optional<std::uint32_t> part =
      sought_.Find(std::string_view(buffer_).substr(start, stop - start), rare, yoAsE_);
  if (!phrases_.Empty()) return NotePhraseWord(part, start, stop);
  if (part) pending_.push_back({start, stop, LineAt(start), *sought_.Alone(*part)});
}

// With phrases sought each word counts: one that is none of their words
// breaks them.
void ContextFinder::NotePhraseWord(std::optional<std::uint32_t> part, std::size_t start, std::size_t stop) {
  if (!part) return phrases_.Break();
  const std::uint64_t line = LineAt(start);
  const std::optional<std::size_t> lastStop = phrases_.LastStop();
  const bool sentenceBefore = lastStop && SentenceEndsIn(std::string_view(buffer_).substr(*lastStop, start - *lastStop));
  matches_.clear();
  phrases_.Note(part, start, stop, line, sentenceBefore, matches_);
  if (const std::optional<std::uint32_t> alone = sought_.Alone(*part)) AddPending({start, stop, line, *alone});
  for (const PhraseMatcher::Match& match : matches_) AddPending({match.start, stop, match.line, match.sought});
}

// Occurrences wait in the text's order: a phrase begins before its last word.
void ContextFinder::AddPending(const Pending& found) {
  auto at = pending_.end();
  while (at != pending_.begin() && std::prev(at)->start > found.start) --at;
  pending_.insert(at, found);
}

std::uint64_t ContextFinder::LineAt(std::size_t offset) {
  line_ += LineBreaks(buffer_.data() + linesTo_, offset - linesTo_, crBefore_);
  linesTo_ = offset;
  return line_;
}

// An occurrence is complete once its right context is: `width_` characters
// take at most twice as many bytes (CR LF) and one more to tell a CR alone.
void ContextFinder::CompletePending(bool ended) {
  const std::string_view text = buffer_;
  std::size_t done = 0;
  for (; done < pending_.size(); ++done) {
    const Pending& p = pending_[done];
    if (!ended && text.size() - p.stop < 2 * width_ + 1) break;
    // A phrase still to be matched may begin before it.
    if (const auto first = phrases_.FirstStart(); !ended && first && *first <= p.start) break;
    const std::size_t readStart = ReadLeftContext(left_, text, p.start, width_);
    const std::size_t readEnd = ReadRightContext(right_, text, p.stop, width_);
    const ContextLines::Place place{p.line, bufferAt_ + p.start, p.sought};
    if (!written_) {
      found_.Add(place, left_, text.substr(p.start, p.stop - p.start), right_);
      continue;
    }
    // Characters are told apart, as written, in UTF-8, UTF-16 and
    // Windows-1251; iconv's encodings are cut where the characters read are.
    const bool iconv = encoding_.kind == TextEncoding::Iconv;
    const WrittenBytes bytes{bytes_, iconv ? TextEncoding::Cp1251 : encoding_.kind};
    // Where a character of the text starts in the bytes; past the last, the
    // bytes' end, at a NUL or their end.
    const auto source = [&](std::size_t i) {
      if (i < sources_.size()) return static_cast<std::size_t>(sources_[i] - bytesAt_);
      return iconv ? bytes_.size() : WrittenEnd(bytes);
    };
    const std::size_t from = source(p.start), to = source(p.stop);
    // The bytes kept hold both the contexts as read and as written, which
    // count characters apart: a mark takes no width as written.
    constexpr std::size_t kMost = ContextLines::kMostContextBytes;
    std::size_t start = iconv ? source(readStart) : std::min(source(readStart), WrittenLeftStart(bytes, from, width_));
    std::size_t end = iconv ? source(readEnd) : std::max(source(readEnd), WrittenRightEnd(bytes, to, width_));
    for (std::size_t w = width_; from - start > kMost && w > 0;) start = WrittenLeftStart(bytes, from, --w);
    for (std::size_t w = width_; end - to > kMost && w > 0;) end = WrittenRightEnd(bytes, to, --w);
    held_->Keep(bytesAt_ + start, bytes.bytes.substr(start, end - start));
    found_.Add(place, {bytesAt_ + start, from - start, to - from, end - to});
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
}

// Keeps of the text only what is still to be read: the word that runs on,
// the occurrences waiting for their right context, and enough before them
// for a left context.
void ContextFinder::DropPassedText() {
  std::size_t needed = open_ && !open_->tooLong ? open_->start : scanned_;
  if (!pending_.empty()) needed = std::min(needed, pending_.front().start);
  if (const std::optional<std::size_t> first = phrases_.FirstStart()) needed = std::min(needed, *first);
  const std::size_t keepBefore = 2 * width_ + 2;
  if (needed <= keepBefore) return;
  const std::size_t drop = needed - keepBefore;
  LineAt(std::max(drop, linesTo_));
  buffer_.erase(0, drop);
  bufferAt_ += drop;
  if (written_) {
    sources_.erase(sources_.begin(), sources_.begin() + static_cast<std::ptrdiff_t>(drop));
    // The bytes before the first character kept are no longer wanted.
    const std::uint64_t keepFrom = sources_.empty() ? bytesAt_ : sources_.front();
    const auto dropBytes = static_cast<std::size_t>(std::min<std::uint64_t>(keepFrom - bytesAt_, bytes_.size()));
    bytes_.erase(0, dropBytes);
    bytesAt_ += dropBytes;
  }
  scanned_ -= drop;
  if (open_) open_->start -= std::min(open_->start, drop);  // of a word too long only its end is wanted
  linesTo_ -= drop;
  for (Pending& p : pending_) {
    p.start -= drop;
    p.stop -= drop;
  }
  phrases_.Shift(drop);
}

TextRead FindContexts(const Text& text, const SoughtWords& sought, const CountOptions& options, std::size_t width,
                      const ContextSink& sink) {
  ContextFinder finder(sought, options, width);
  const auto handOver = [&] {
    ContextLines found = finder.TakeFound();
    if (!found.empty()) sink(std::move(found));
  };
  TextRead read = text([&](std::string_view piece) {
    finder.Feed(piece);
    handOver();
  });
  finder.Finish();
  handOver();
  return read;
}

TextRead FindContexts(const WrittenText& text, const SoughtWords& sought, const CountOptions& options,
                      std::size_t width, const ContextSink& sink) {
  ContextFinder finder(sought, options, width);
  const auto handOver = [&] {
    ContextLines found = finder.TakeFound();
    if (!found.empty()) sink(std::move(found));
  };
  TextRead read = text([&](const WrittenPiece& piece) {
    finder.Feed(piece);
    handOver();
  });
  finder.Finish();
  handOver();
  return read;
}

namespace {

// The word `nth` (0 the first) of a context, counted from its start or, with
// `fromEnd`, from its end, in small letters; empty when it has too few.
std::string NthWord(std::string_view context, std::size_t nth, bool fromEnd, const WordScanner& scanner, bool yoAsE) {
  const auto letter = [&](std::size_t i) { return scanner.IsLetter(static_cast<unsigned char>(context[i])); };
  std::string word;
  std::size_t at = fromEnd ? context.size() : 0;
  for (;;) {
    std::size_t start, stop;
    if (fromEnd) {
      while (at > 0 && !letter(at - 1)) --at;
      stop = at;
      while (at > 0 && letter(at - 1)) --at;
      start = at;
    } else {
      while (at < context.size() && !letter(at)) ++at;
      start = at;
      while (at < context.size() && letter(at)) ++at;
      stop = at;
    }
    if (start == stop) return {};
    word.clear();
    AppendSmallWord(word, context.substr(start, stop - start), yoAsE);
    if (!word.empty() && nth-- == 0) return word;  // soft hyphens alone are no word
  }
}

}  // namespace

std::vector<std::uint32_t> OrderedContexts(const ContextLines& lines, ContextOrder order, const CountOptions& options) {
  std::vector<std::uint32_t> indices(lines.size());
  std::iota(indices.begin(), indices.end(), std::uint32_t{0});
  // Lines found are held in the text's order (of several files, file after
  // file): their indices are then their places, and a line's place is not
  // looked up at each comparison.
  const auto before = [&](std::size_t a, std::size_t b) {
    const ContextLines::Place first = lines[a], second = lines[b];
    return first.file != second.file ? first.file < second.file : first.at < second.at;
  };
  bool inOrder = true;
  for (std::size_t i = 1; i < lines.size() && inOrder; ++i) inOrder = !before(i, i - 1);
  const auto byPlace = [&](std::uint32_t a, std::uint32_t b) { return inOrder ? a < b : before(a, b); };
  if (order == ContextOrder::Place) {
    if (!inOrder) std::sort(indices.begin(), indices.end(), byPlace);
    return indices;
  }
  const bool left = order <= ContextOrder::Left3;
  const std::size_t nth = left ? static_cast<std::size_t>(order) - static_cast<std::size_t>(ContextOrder::Left1)
                               : static_cast<std::size_t>(order) - static_cast<std::size_t>(ContextOrder::Right1);
  // Each line's word once, as a number standing for it: the words are few,
  // and a line's key takes four bytes, not a string.
  const WordScanner scanner(options.Lang);
  std::unordered_map<std::string, std::uint32_t> numbers;
  std::vector<std::string> words;
  std::vector<std::uint32_t> keys(lines.size());
  ContextReader reader = lines.Reader();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ContextLines::Texts texts = lines.Read(i, reader);
    std::string word = NthWord(left ? texts.left : texts.right, nth, left, scanner, options.YoAsE);
    const auto [number, added] = numbers.try_emplace(std::move(word), static_cast<std::uint32_t>(words.size()));
    if (added) words.push_back(number->first);
    keys[i] = number->second;
  }
  numbers.clear();
  // The numbers in the words' order, none (empty) first.
  std::vector<std::uint32_t> byWord(words.size());
  std::iota(byWord.begin(), byWord.end(), std::uint32_t{0});
  std::vector<std::uint64_t> prefixes(words.size());
  for (std::size_t w = 0; w < words.size(); ++w) prefixes[w] = cp1251::LinePrefix(words[w]);
  std::sort(byWord.begin(), byWord.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (prefixes[a] != prefixes[b]) return prefixes[a] < prefixes[b];
    return cp1251::CompareLines(words[a], words[b]) < 0;
  });
  std::vector<std::uint32_t> rank(words.size());
  std::uint32_t r = 0;  // words the list's order takes for the same share one, and are then by place
  for (std::size_t k = 0; k < byWord.size(); ++k) {
    if (k > 0 && cp1251::CompareLines(words[byWord[k - 1]], words[byWord[k]]) != 0) ++r;
    rank[byWord[k]] = r;
  }
  for (std::uint32_t& key : keys) key = rank[key];
  std::sort(indices.begin(), indices.end(), [&](std::uint32_t a, std::uint32_t b) {
    return keys[a] != keys[b] ? keys[a] < keys[b] : byPlace(a, b);
  });
  return indices;
}
