#include "count/partnumbering.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "platform/threads.h"

namespace {

// A run of a text's bytes from just after a word's end (or the text's
// start) to a word's last letter (or the text's end): no word runs out of
// it, and the gap before its first word lies in it whole.
struct Part {
  std::string bytes;
  SentenceEnds before;  // what the bytes of no letters dropped before it left
  std::uint64_t bytesBefore = 0;
  bool endsText = false;
  // Once numbered: its words' numbers in the list of the thread that
  // numbered it, and the words that list first met in it, numbered from `firstNew`.
  enum State { kWaiting, kNumbering, kNumbered } state = kWaiting;
  unsigned list = 0;
  std::vector<std::uint32_t> numbers;
  std::vector<std::string> newWords;
  std::size_t firstNew = 0;
};

// Cuts a text's pieces into parts.
class PartCutter {
 public:
  explicit PartCutter(const SentenceWords& letters) : letters_(letters) {}

  // Takes a piece. True when a word has ended in what is held: `part` gets
  // the bytes to that word's end.
  bool Add(std::string_view piece, Part& part);
  // What is held: the text's last part.
  Part EndText();

 private:
  // Bytes of no letter held before a word at most; beyond, only what they
  // leave is kept, so that a long run of digits or marks takes no memory.
  static constexpr std::size_t kMostHeldGap = std::size_t{1} << 16;

  bool IsLetter(char c) const { return letters_.IsLetter(static_cast<unsigned char>(c)); }
  void Hand(Part& part, bool endsText);

  const SentenceWords& letters_;
  std::string held_;
  SentenceEnds before_;
  std::uint64_t bytesBefore_ = 0;
};

bool PartCutter::Add(std::string_view piece, Part& part) {
  held_ += piece;
  std::size_t open = held_.size();  // where a word that may run on into the next piece starts
  while (open > 0 && IsLetter(held_[open - 1])) --open;
  std::size_t wordEnd = open;
  for (;;) {
    while (wordEnd > 0 && !IsLetter(held_[wordEnd - 1])) --wordEnd;
    if (wordEnd == 0) break;
    std::size_t wordStart = wordEnd;
    while (wordStart > 0 && IsLetter(held_[wordStart - 1])) --wordStart;
    // Soft hyphens alone are no word, and end no gap: they are part of it.
    const auto softHyphen = [](char c) { return static_cast<unsigned char>(c) == kSoftHyphen; };
    if (!std::all_of(held_.begin() + wordStart, held_.begin() + wordEnd, softHyphen)) break;
    wordEnd = wordStart;
  }
  if (wordEnd == 0) {  // no word has ended: the bytes before `open` are part of a gap
    if (open > kMostHeldGap) {
      for (std::size_t i = 0; i < open; ++i) before_.Take(static_cast<unsigned char>(held_[i]));
      bytesBefore_ += open;
      held_.erase(0, open);
    }
    return false;
  }
  std::string rest(held_, wordEnd);
  held_.resize(wordEnd);
  Hand(part, false);
  held_ = std::move(rest);
  return true;
}

Part PartCutter::EndText() {
  Part part;
  Hand(part, true);
  return part;
}

void PartCutter::Hand(Part& part, bool endsText) {
  part.bytes = std::move(held_);
  held_.clear();
  part.before = std::exchange(before_, {});
  part.bytesBefore = std::exchange(bytesBefore_, 0);
  part.endsText = endsText;
}

// Parts on their way from the reading thread (list 0) to the numbers taken.
// Each thread numbers the oldest part waiting in its own list; whichever
// numbers the oldest part not yet taken takes the parts numbered in order,
// their numbers made those of the text's list.
class PartNumbering {
 public:
  PartNumbering(SentenceWords& words, const TakeNumbers& take)
      : words_(words), take_(take), lists_{words.Alike(), words.Alike()} {}

  // On the reading thread: hands on a part, and numbers parts while more
  // than a few wait or too many are on their way.
  void Put(Part&& part);
  // On the reading thread, once it has read all: numbers what waits, and
  // returns once every part is taken.
  void EndReading();
  // On the other thread: numbers parts until the reading ends.
  void NumberUntilEnd();
  // Either thread failed: the other stops.
  void Fail(std::exception_ptr error);
  // Adds the two lists' counts and totals to the text's list.
  void Finish();

 private:
  // Parts left waiting for the other thread, which would idle without one
  // while this thread numbers a part of its own; and parts on their way at most.
  static constexpr std::size_t kLeftWaiting = 3;
  static constexpr std::size_t kMostParts = 12;

  // Numbers the oldest part waiting, with the lock held on entry and return.
  void NumberNext(std::unique_lock<std::mutex>& lock, unsigned list);
  void Number(Part& part, unsigned list);
  void TakeInOrder(std::unique_lock<std::mutex>& lock);
  void Renumber(Part& part);

  SentenceWords& words_;
  const TakeNumbers& take_;
  SentenceWords lists_[2];
  std::vector<std::uint32_t> textNumber_[2];  // by each list's number, the text's

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Part> parts_;     // not yet taken, in the text's order
  std::deque<Part*> waiting_;  // to be numbered, in the text's order
  bool taking_ = false;
  bool ended_ = false;
  std::exception_ptr failed_;
};

void PartNumbering::Put(Part&& part) {
  std::unique_lock lock(mutex_);
  parts_.push_back(std::move(part));
  waiting_.push_back(&parts_.back());
  changed_.notify_all();
  while (waiting_.size() > kLeftWaiting || parts_.size() > kMostParts) {
    if (failed_) std::rethrow_exception(failed_);
    if (waiting_.empty()) {
      changed_.wait(lock);
    } else {
      NumberNext(lock, 0);
    }
  }
}

void PartNumbering::EndReading() {
  std::unique_lock lock(mutex_);
  ended_ = true;
  changed_.notify_all();
  for (;;) {
    if (failed_) std::rethrow_exception(failed_);
    if (!waiting_.empty()) {
      NumberNext(lock, 0);
    } else if (parts_.empty()) {
      return;
    } else {
      changed_.wait(lock);
    }
  }
}

void PartNumbering::NumberUntilEnd() {
  try {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return !waiting_.empty() || ended_ || failed_; });
      if (failed_ || waiting_.empty()) return;
      NumberNext(lock, 1);
    }
  } catch (...) {
    Fail(std::current_exception());
    throw;
  }
}

void PartNumbering::Fail(std::exception_ptr error) {
  std::lock_guard lock(mutex_);
  if (!failed_) failed_ = std::move(error);
  changed_.notify_all();
}

void PartNumbering::NumberNext(std::unique_lock<std::mutex>& lock, unsigned list) {
  Part& part = *waiting_.front();
  waiting_.pop_front();
  part.state = Part::kNumbering;
  lock.unlock();
  Number(part, list);
  lock.lock();
  part.state = Part::kNumbered;
  if (!taking_) TakeInOrder(lock);
}

void PartNumbering::Number(Part& part, unsigned list) {
  SentenceWords& words = lists_[list];
  part.list = list;
  part.firstNew = words.Words().size();
  words.StartPart(part.before, part.bytesBefore);
  words.Feed(part.bytes, part.numbers);
  if (part.endsText) {
    words.EndText(part.numbers);
  } else {
    words.EndPart(part.numbers);
  }
  for (std::size_t i = part.firstNew; i < words.Words().size(); ++i) part.newWords.emplace_back(words.Words()[i]);
  std::string().swap(part.bytes);
}

void PartNumbering::TakeInOrder(std::unique_lock<std::mutex>& lock) {
  taking_ = true;
  while (!failed_ && !parts_.empty() && parts_.front().state == Part::kNumbered) {
    Part part = std::move(parts_.front());
    parts_.pop_front();
    lock.unlock();
    Renumber(part);
    take_(part.numbers);
    lock.lock();
    changed_.notify_all();
  }
  taking_ = false;
}

// A list's numbers are given in order of first appearance, and its parts
// come here in the text's order: a number not met before is the next one
// of its list, and the text's list numbers its word as it comes.
void PartNumbering::Renumber(Part& part) {
  std::vector<std::uint32_t>& textNumber = textNumber_[part.list];
  for (std::uint32_t& number : part.numbers) {
    if (number == SentenceWords::kSentenceEnd) continue;
    while (number >= textNumber.size()) {
      textNumber.push_back(words_.Number(part.newWords[textNumber.size() - part.firstNew]));
    }
    number = textNumber[number];
  }
}

void PartNumbering::Finish() {
  for (const SentenceWords& list : lists_) words_.Join(list);
}

}  // namespace

TextRead NumberInTurn(const std::vector<Text>& texts, SentenceWords& words, unsigned jobs, const TakeNumbers& take) {
  std::vector<std::uint32_t> numbers;
  if (jobs < 2) {
    return ReadInTurn(
        texts, [&](std::string_view piece) { words.Feed(piece, numbers), take(numbers), numbers.clear(); },
        [&] { words.EndText(numbers), take(numbers), numbers.clear(); });
  }
  PartNumbering numbering(words, take);
  TextRead read;
  RunInParallel(2, [&](unsigned task) {
    if (task == 1) return numbering.NumberUntilEnd();
    try {
      PartCutter cutter(words);
      Part part;
      read = ReadInTurn(
          texts,
          [&](std::string_view piece) {
            if (cutter.Add(piece, part)) numbering.Put(std::exchange(part, Part{}));
          },
          [&] { numbering.Put(cutter.EndText()); });
      numbering.EndReading();
    } catch (...) {
      numbering.Fail(std::current_exception());
      throw;
    }
  });
  numbering.Finish();
  return read;
}
