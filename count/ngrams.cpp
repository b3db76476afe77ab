/*
 * Counts runs of n word numbers that lie within one sentence and turns them into a phrase list and
 * report. Take joins each batch of numbers to the words the batch before left open and adds every
 * complete n-gram to an NgramTable, an open-addressing table whose entries are numbered in order
 * of first appearance; past a set size the table goes to NgramRuns as a run and is cleared.
 * ListNgrams filters the n-grams, from the table or the merged runs, and PhrasesOf spells them
 * out.
 */
#include "count/ngrams.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "count/ngramruns.h"
#include "count/partnumbering.h"
#include "count/tally.h"

namespace {

bool PassesLimits(std::size_t length, const CountOptions& options) {
  // A word's size passes when it is above a positive Min and below a positive Max, a Max of 0
  // meaning no upper bound: with Min 2 and Max 6, sizes 3 to 5 pass, 2 and 6 do not.
  if (options.Min > 0 && length <= static_cast<std::size_t>(options.Min)) return false;
  return options.Max == 0 || (options.Max > 0 && length < static_cast<std::size_t>(options.Max));
}

}  // namespace

// 1024 slots and a shift of 54: a key's slot is the top 10 bits of its mixed key.
NgramTable::NgramTable(int n) : n_(n), shift_(64 - 10), slots_(std::size_t{1} << 10) {}

std::uint64_t NgramTable::KeyOf(const std::uint32_t* words, int n) {
  // Two numbers are their own key, so that a bigram is found without reading its words.
  if (n == 2) return std::uint64_t{words[0]} << 32 | words[1];
  std::uint64_t key = 0;
  // Xor, multiply by the odd constant and rotate, word by word, so the key depends on the order of
  // the numbers as well as on their values.
  for (int i = 0; i < n; ++i) key = std::rotl((key ^ words[i]) * kMix, 29);
  return key;
}

bool NgramTable::Holds(const Slot& slot, std::uint64_t key, const std::uint32_t* words) const {
  if (slot.key != key) return false;
  return n_ == 2 || std::memcmp(Words(slot.entry), words, sizeof(std::uint32_t) * static_cast<std::size_t>(n_)) == 0;
}

void NgramTable::Add(const std::uint32_t* words, std::uint64_t key, std::uint64_t times) {
  total_ += times;
  const std::size_t mask = slots_.size() - 1;
  // Linear probing from the slot Prefetch loads; Grow keeps the table at most half full, so a free
  // slot is always met.
  for (std::size_t pos = (key * kMix) >> shift_;; pos = (pos + 1) & mask) {
    Slot& slot = slots_[pos];
    if (slot.entry == kFree) {
      // The new entry's number is the count of runs before it, which is where its words land in
      // words_; the count starts at 0 and goes through CountMore, since times can pass 32 bits.
      slot = {key, static_cast<std::uint32_t>(size_++), 0};
      CountMore(slot, times);
      words_.insert(words_.end(), words, words + n_);
      if (2 * size_ > slots_.size()) Grow();  // at most half full: runs of probes stay short
      return;
    }
    if (Holds(slot, key, words)) {
      if (slot.count + times <= UINT32_MAX) [[likely]] {
        slot.count += static_cast<std::uint32_t>(times);
      } else {
        CountMore(slot, times);
      }
      return;
    }
  }
}

void NgramTable::CountMore(Slot& slot, std::uint64_t times) {
  const std::uint64_t count = slot.count + times;
  if (count <= UINT32_MAX) {
    slot.count = static_cast<std::uint32_t>(count);
    return;
  }
  // Past 32 bits the slot stays at UINT32_MAX and the rest builds up by entry: 4294967290 plus 10
  // leaves 5 here, and Counts adds them back.
  largeCounts_[slot.entry] += count - UINT32_MAX;
  slot.count = UINT32_MAX;
}

void NgramTable::Clear() {
  // Slots and words keep their room and shift_ stays, so a table refilled after a run does not
  // grow again step by step.
  std::fill(slots_.begin(), slots_.end(), Slot{});
  words_.clear();
  largeCounts_.clear();
  size_ = 0;
  total_ = 0;
}

std::vector<std::uint64_t> NgramTable::Counts() const {
  std::vector<std::uint64_t> counts(size_);
  for (const Slot& slot : slots_) {
    if (slot.entry != kFree) counts[slot.entry] = slot.count;
  }
  for (const auto& [entry, more] : largeCounts_) counts[entry] += more;
  return counts;
}

void NgramTable::Grow() {
  // Each slot is placed afresh by its stored key with one bit more of it; entries keep their
  // numbers, so words_ stays as it is.
  decltype(slots_) old(slots_.size() * 2);
  old.swap(slots_);
  --shift_;
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.entry == kFree) continue;
    std::size_t pos = (slot.key * kMix) >> shift_;
    while (slots_[pos].entry != kFree) pos = (pos + 1) & mask;
    slots_[pos] = slot;
  }
}

NgramTally::NgramTally(const CountOptions& options, int n) : words_(options), ngrams_(n) {}

void NgramTally::Feed(std::string_view piece) {
  words_.Feed(piece, numbers_);
  Take(numbers_);
}

void NgramTally::EndText() {
  words_.EndText(numbers_);
  Take(numbers_);
}

void NgramTally::Take(std::vector<std::uint32_t>& numbers) {
  const auto n = static_cast<std::size_t>(ngrams_.N());
  // The open run's words go first, so that every n-gram lies in the numbers in a row.
  const std::size_t start = openRun_.size();
  numbers.insert(numbers.begin(), openRun_.begin(), openRun_.end());
  const std::uint32_t* const words = numbers.data();
  const std::size_t size = numbers.size();
  // The n-gram counted kAhead words later is asked for now, its key kept
  // for then: mostly the same run of numbers, or else a slot loaded in vain.
  constexpr std::size_t kAhead = 16;
  std::array<std::uint64_t, kAhead> keys{};
  // keys is a ring of 16 cells indexed by an n-gram's last position; a position before the n-th
  // number gets no key, and run cannot reach n there.
  const auto askFor = [&](std::size_t last) {
    if (last + 1 < n) return;
    const std::uint64_t key = ngrams_.KeyOf(&words[last + 1 - n]);
    keys[last % kAhead] = key;
    ngrams_.Prefetch(key);
  };
  for (std::size_t i = start; i < std::min(start + kAhead, size); ++i) askFor(i);
  std::size_t run = start;  // words of the sentence up to here, at most n
  // run starts at the open run's length, those words being of the same sentence, and an n-gram is
  // added only when the n words ending here hold no end. With n = 3, open run [a b] and numbers [c
  // END d]: (a b c) is added, END sets run to 0, and d is left open.
  for (std::size_t i = start; i < size; ++i) {
    // Read before askFor(i + kAhead) writes its own key into this same cell of the ring.
    const std::uint64_t key = keys[i % kAhead];
    if (i + kAhead < size) askFor(i + kAhead);
    if (words[i] == SentenceWords::kSentenceEnd) {
      run = 0;
      continue;
    }
    run = std::min(run + 1, n);
    if (run == n) ngrams_.Add(&words[i + 1 - n], key, 1);
  }
  // Only the last n - 1 words can start an n-gram the next batch completes; a batch ending in a
  // sentence end leaves none.
  const std::size_t open = std::min(run, n - 1);
  openRun_.assign(numbers.end() - static_cast<std::ptrdiff_t>(open), numbers.end());
  numbers.clear();
  // Checked once a batch, so the table can pass writeBeyond_ by one batch's n-grams before it is
  // written.
  if (writeBeyond_ != 0 && ngrams_.size() >= writeBeyond_) WriteRun();
}

void NgramTally::WriteRun() {
  // The temporary file is made only when the first run is written.
  if (!runs_) runs_ = std::make_shared<NgramRuns>(ngrams_.N());
  runs_->Write(ngrams_, seenInRuns_);
  // seenInRuns_ grows by this table's distinct n-grams, so the next table's first-appearance
  // numbers follow on; writtenTotal_ keeps the repeats for TotalNgrams.
  seenInRuns_ += ngrams_.size();
  writtenTotal_ += ngrams_.Total();
  ngrams_.Clear();
}

std::string NgramSummary(std::uint64_t totalWords, int n, std::uint64_t ngrams, std::uint64_t shown) {
  return "Всего слов - " + std::to_string(totalWords) + ", словосочетаний из " + std::to_string(n) + " слов - " +
         std::to_string(ngrams) + ", из них показано - " + std::to_string(shown);
}

CountReport NgramReport(const NgramTally& tally, const CountOptions& options, const StopWords& stopWords,
                        const CountProgress* progress) {
  return ReportOfNgrams(ListNgrams(tally, options, stopWords), options, progress);
}

CountReport NgramReport(const WordList& words, const NgramTable& ngrams, std::uint64_t totalWords,
                        std::uint64_t textLength, const CountOptions& options, const StopWords& stopWords,
                        const CountProgress* progress) {
  return ReportOfNgrams(ListNgrams(words, ngrams, totalWords, textLength, options, stopWords), options, progress);
}

namespace {

// An n-gram taken from a tally: its words, its count, where it appeared first.
struct Taken {
  std::uint64_t first;
  std::uint64_t count;
  std::array<std::uint32_t, kMostInNgram> words;
};

// The n-grams of a tally written in runs that `takes` keeps, in order of first appearance.
std::vector<Taken> TakenNgrams(const NgramTally& tally,
                               const std::function<bool(const std::uint32_t*, std::uint64_t)>& takes) {
  const int n = tally.Ngrams().N();
  std::vector<Taken> taken;
  const auto take = [&](const std::uint32_t* run, std::uint64_t count, std::uint64_t first) {
    if (!takes(run, count)) return;
    Taken ngram{first, count, {}};
    std::copy(run, run + n, ngram.words.begin());
    taken.push_back(ngram);
  };
  tally.Runs()->Merge(tally.Ngrams(), tally.SeenInRuns(), take);
  // Every table entry had a number of its own and Merge keeps each n-gram's smallest, so no two
  // share a first, and sorting rebuilds the order of first appearance.
  std::sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) { return a.first < b.first; });
  return taken;
}

// The list of the n-grams chosen, i from 0 to `size`, by their numbers and
// counts: each phrase its words joined by one blank, made in room made for
// the list at once.
NgramList PhrasesOf(const WordList& words, int n, std::size_t size,
                    const std::function<const std::uint32_t*(std::size_t)>& runAt,
                    const std::function<std::uint64_t(std::size_t)>& countAt, std::uint64_t totalWords,
                    std::uint64_t textLength, const CountOptions& options, std::uint64_t ngrams) {
  std::size_t letters = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint32_t* run = runAt(i);
    // Each word's size plus one for the blank after it, so the list's room is reserved at once.
    for (int k = 0; k < n; ++k) letters += words[run[k]].size() + 1;
  }
  WordList phrases(1);
  phrases.DropLookup();
  phrases.ReserveList(size, letters);
  std::vector<std::uint64_t> counts;
  counts.reserve(size);
  std::string phrase;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint32_t* run = runAt(i);
    phrase.clear();
    for (int k = 0; k < n; ++k) {
      if (k > 0) phrase += ' ';
      phrase += words[run[k]];
    }
    phrases.PushBack(phrase);
    counts.push_back(countAt(i));
  }
  return {WordTally(options, std::move(phrases), std::move(counts), totalWords, textLength), n, ngrams};
}

}  // namespace

NgramTable GatheredNgrams(const NgramTally& tally, const std::function<bool(const std::uint32_t*, std::uint64_t)>& takes) {
  NgramTable gathered(tally.Ngrams().N());
  for (const Taken& ngram : TakenNgrams(tally, takes)) gathered.Add(ngram.words.data(), ngram.count);
  return gathered;
}

namespace {

// Which n-grams a list takes: those seen more than Repeat times whose every
// word passes the length limits and that are not all stop words.
class NgramFilter {
 public:
  NgramFilter(const WordList& words, const CountOptions& options, const StopWords& stopWords, int n)
      : passes_(words.size()), stop_(words.size()), repeat_(options.Repeat), n_(n) {
    // Each word's fate once.
    for (std::size_t i = 0; i < words.size(); ++i) {
      passes_[i] = PassesLimits(words[i].size(), options);
      // Each word's limits and stop-word look-up are decided once here, so Takes tests n-grams by
      // indexing, without building strings.
      stop_[i] = stopWords.contains(std::string(words[i]));
    }
  }

  bool Takes(const std::uint32_t* run, std::uint64_t count) const {
    // With Repeat 1 an n-gram seen once is left out and one seen twice is kept; with Repeat 0 any
    // count passes.
    if (repeat_ > 0 && count <= static_cast<std::uint64_t>(repeat_)) return false;
    if (!std::all_of(run, run + n_, [&](std::uint32_t w) { return passes_[w]; })) return false;
    // Left out only when every word is a stop word: with "the" one of them, "the house" stays.
    return !std::all_of(run, run + n_, [&](std::uint32_t w) { return stop_[w]; });
  }

 private:
  std::vector<unsigned char> passes_, stop_;
  int repeat_;
  int n_;
};

}  // namespace

NgramList ListNgrams(const NgramTally& tally, const CountOptions& options, const StopWords& stopWords) {
  const WordList& words = tally.Words().Words();
  const std::uint64_t totalWords = tally.Words().TotalWords(), textLength = tally.Words().TextLength();
  if (!tally.Runs()) return ListNgrams(words, tally.Ngrams(), totalWords, textLength, options, stopWords);
  // Written in runs: the n-grams the list takes are gathered from them, and listed as they are.
  const int n = tally.Ngrams().N();
  const NgramFilter filter(words, options, stopWords, n);
  const std::vector<Taken> taken =
      TakenNgrams(tally, [&](const std::uint32_t* run, std::uint64_t count) { return filter.Takes(run, count); });
  return PhrasesOf(
      words, n, taken.size(), [&](std::size_t i) { return taken[i].words.data(); },
      [&](std::size_t i) { return taken[i].count; }, totalWords, textLength, options, tally.TotalNgrams());
}

NgramList ListNgrams(const WordList& words, const NgramTable& ngrams, std::uint64_t totalWords,
                     std::uint64_t textLength, const CountOptions& options, const StopWords& stopWords) {
  const std::vector<std::uint64_t> counts = ngrams.Counts();
  const int n = ngrams.N();
  const NgramFilter filter(words, options, stopWords, n);
  std::vector<std::uint32_t> listed;
  for (std::size_t i = 0; i < ngrams.size(); ++i) {
    if (filter.Takes(ngrams.Words(i), counts[i])) listed.push_back(static_cast<std::uint32_t>(i));
  }
  return PhrasesOf(
      words, n, listed.size(), [&](std::size_t i) { return ngrams.Words(listed[i]); },
      [&](std::size_t i) { return counts[listed[i]]; }, totalWords, textLength, options, ngrams.Total());
}

CountReport ReportOfNgrams(const NgramList& list, const CountOptions& options, const CountProgress* progress) {
  CountReport report = MakeReport(list.phrases, options, progress);
  report.Summary = NgramSummary(report.TotalWords, list.n, list.ngrams, report.ShownCount);
  return report;
}

std::optional<CountedNgrams> CountNgrams(const std::vector<Text>& texts, const CountOptions& options, int n,
                                         unsigned jobs, std::size_t writeRunsBeyond) {
  CountedNgrams counted{NgramTally(options, n), {}};
  counted.tally.WriteRunsBeyond(writeRunsBeyond);
  counted.read = NumberInTurn(texts, counted.tally.WordsFound(), jobs,
                              [&](std::vector<std::uint32_t>& numbers) { counted.tally.Take(numbers); });
  if (counted.tally.Words().TextLength() == 0) return std::nullopt;
  return counted;
}
