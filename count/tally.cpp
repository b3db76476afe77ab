#include "count/tally.h"

#include <cstring>

#include "platform/codepage.h"

LetterSet LetterSetFor(int lang) {
  LetterSet set{};
  const bool english = lang != lnRussian;
  const bool russian = lang != lnEnglish;
  for (int b = 'a'; b <= 'z'; ++b) set[b] = english;
  for (int b = 0xE0; b <= 0xFF; ++b) set[b] = russian;
  return set;
}

namespace {

// A fast multiplicative hash over 8-byte blocks; words are short.
std::uint64_t HashWord(std::string_view word) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = word.size() * kMul;
  const char* p = word.data();
  std::size_t n = word.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t block;
    std::memcpy(&block, p, 8);
    h = (h ^ block) * kMul;
    h ^= h >> 29;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, p, n);
  h = (h ^ tail) * kMul;
  return h ^ (h >> 32);
}

}  // namespace

std::size_t WordList::Insert(std::string_view word) {
  const auto hash = static_cast<std::uint32_t>(HashWord(word));
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t pos = hash & mask;; pos = (pos + 1) & mask) {
    Slot& slot = slots_[pos];
    if (slot.index == kFree) {
      const std::size_t index = size();
      slot = {hash, static_cast<std::uint32_t>(index)};
      arena_.append(word);
      starts_.push_back(arena_.size());
      if (size() * 2 > slots_.size()) Grow();
      return index;
    }
    if (slot.hash == hash && (*this)[slot.index] == word) return slot.index;
  }
}

void WordList::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.size() * 2, Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.index == kFree) continue;
    std::size_t pos = slot.hash & mask;
    while (slots_[pos].index != kFree) pos = (pos + 1) & mask;
    slots_[pos] = slot;
  }
}

WordTally::WordTally(const CountOptions& options) : min_(options.Min), max_(options.Max) {
  const LetterSet letters = LetterSetFor(options.Lang);
  for (int b = 0; b < 256; ++b) {
    const unsigned char lower = cp1251::ToLower(static_cast<unsigned char>(b));
    letterOf_[b] = letters[lower] ? lower : 0;
  }
}

void WordTally::Feed(std::string_view piece) {
  textLength_ += piece.size();
  const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
  const auto* const end = p + piece.size();
  while (p < end) {
    if (currentWord_.empty()) {
      while (p < end && !letterOf_[*p]) ++p;
    }
    const auto* const start = p;
    while (p < end && letterOf_[*p]) ++p;
    const std::size_t old = currentWord_.size();
    currentWord_.resize(old + (p - start));
    for (std::size_t i = 0; start + i < p; ++i) currentWord_[old + i] = static_cast<char>(letterOf_[start[i]]);
    if (p < end) {
      EndWord();
      ++p;
    }
  }
}

void WordTally::Finish() { EndWord(); }

bool WordTally::PassesLimits(std::size_t length) const {
  // Compared as numbers: a negative Min is no limit, a Max below 2 lets nothing pass.
  const auto n = static_cast<long long>(length);
  return (min_ == 0 || n > min_) && (max_ == 0 || n < max_);
}

void WordTally::EndWord() {
  if (currentWord_.empty()) return;
  ++totalWords_;
  if (PassesLimits(currentWord_.size())) Add(currentWord_, 1);
  currentWord_.clear();
}

void WordTally::Add(std::string_view word, std::uint64_t count) {
  const std::size_t index = wordList_.Insert(word);
  if (index == wordCounts_.size()) wordCounts_.push_back(0);
  wordCounts_[index] += count;
}

void WordTally::Append(const WordTally& later) {
  textLength_ += later.textLength_;
  totalWords_ += later.totalWords_;
  for (std::size_t i = 0; i < later.wordList_.size(); ++i) Add(later.wordList_[i], later.wordCounts_[i]);
}
