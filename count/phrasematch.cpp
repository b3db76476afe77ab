/*
 * Keeps a window of the latest sought words and, at each new one, compares the window's tail with
 * every phrase. A word no phrase holds, or a sentence end, empties the window. FirstStart,
 * LastStop and Shift let a caller that drops text from the front keep the window's places in step
 * with it.
 */
#include "count/phrasematch.h"

#include <algorithm>
#include <utility>

PhraseMatcher::PhraseMatcher(std::vector<Phrase> phrases) : phrases_(std::move(phrases)) {
  for (const Phrase& phrase : phrases_) longest_ = std::max(longest_, phrase.parts.size());
}

void PhraseMatcher::Note(std::optional<std::uint32_t> part, std::size_t start, std::size_t stop,
                         std::uint64_t line, bool sentenceBefore, std::vector<Match>& matches) {
  if (!part) {
    recent_.clear();
    return;
  }
  if (sentenceBefore) recent_.clear();
  recent_.push_back({*part, start, stop, line});
  for (const Phrase& phrase : phrases_) {
    const std::size_t n = phrase.parts.size();
    if (n > recent_.size()) continue;
    const auto first = recent_.end() - static_cast<std::ptrdiff_t>(n);
    const bool same = std::equal(phrase.parts.begin(), phrase.parts.end(), first,
                                 [](std::uint32_t p, const Word& w) { return p == w.part; });
    // A match is placed at its phrase's first word, so several phrases ending on one word each add
    // a match.
    if (same) matches.push_back({first->start, first->line, phrase.sought});
  }
  // Only the last words but one of the longest phrase can begin a phrase to come.
  if (recent_.size() >= longest_) recent_.erase(recent_.begin(), recent_.end() - static_cast<std::ptrdiff_t>(longest_ - 1));
}

std::optional<std::size_t> PhraseMatcher::FirstStart() const {
  if (recent_.empty()) return std::nullopt;
  return recent_.front().start;
}

std::optional<std::size_t> PhraseMatcher::LastStop() const {
  if (recent_.empty()) return std::nullopt;
  return recent_.back().stop;
}

void PhraseMatcher::Shift(std::size_t drop) {
  for (Word& word : recent_) {
    word.start -= drop;
    word.stop -= drop;
  }
}
