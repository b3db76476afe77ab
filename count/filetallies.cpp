#include "count/filetallies.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>

#include "count/folderfiles.h"
#include "count/sharedwords.h"
#include "count/tally.h"
#include "platform/syscalls.h"
#include "platform/threads.h"

namespace {

using FileWords = std::vector<std::pair<std::uint32_t, std::uint64_t>>;

// A run of files in a row, counted by one thread: their words in one list,
// in order of first appearance, and what each file holds of them.
struct Batch {
  WordList words;
  std::vector<FileWords> files;
  std::vector<std::uint64_t> fileTotals;
  std::vector<TextRead> reads;
  std::uint64_t totalWords = 0, textLength = 0;
  std::size_t texts = 0;  // files that were not empty
};

// Each file counted on its own, `first` being the first one's place among
// the count's files; a file left out of the count has no column.
void CountBatch(std::span<const std::string> files, std::size_t first, const CountOptions& options,
                const CountReading& reading, Batch& batch) {
  const CountReading one{.jobs = 1, .encoding = reading.encoding, .progress = reading.progress, .partSizes = {}};
  CountReading oneInFolder = one;
  oneInFolder.folderFiles = reading.folderFiles;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    const bool inFolder = reading.folderFiles && reading.folderFiles->InFolder(first + i);
    std::optional<CountedText> counted = inFolder ? TallyFolderFile(file, first + i, options, oneInFolder)
                                                  : Tally(CountSource::Files({file}), options, one);
    if (inFolder && reading.folderFiles->LeftOut(first + i)) continue;
    FileWords words;
    std::uint64_t total = 0;
    if (counted) {
      const WordTally& tally = counted->tally;
      const std::vector<std::uint64_t>& counts = tally.WordCounts();
      words.reserve(counts.size());
      for (std::size_t w = 0; w < counts.size(); ++w) {
        const std::size_t at = batch.words.Add(tally.Words()[w], counts[w]);
        words.emplace_back(static_cast<std::uint32_t>(at), counts[w]);
      }
      total = tally.TotalWords();
      batch.totalWords += total;
      batch.textLength += tally.TextLength();
      ++batch.texts;
      batch.reads.push_back(std::move(counted->read));
    }
    batch.files.push_back(std::move(words));
    batch.fileTotals.push_back(total);
  }
}

// What reading the texts in turn found, as several files read as one tell it.
TextRead ReadOfAll(std::vector<Batch>& batches) {
  JoinedRead joined;
  for (Batch& batch : batches) {
    for (TextRead& read : batch.reads) joined.Add(std::move(read));
  }
  return std::move(joined).Result();
}

// A thread's share of a count of files without their own counts: the runs of
// files it took, in turn, counted into one tally on the thread's own stack,
// apart from the other threads' (whose writes would otherwise share its cache
// lines). A word's order of first appearance is its run's, then its place
// in the share's list.
class RunShare {
 public:
  // `textSize`: what the share is likely to read, to make room for its words at once.
  RunShare(const CountOptions& options, std::uint64_t textSize) : tally_(options, textSize) {}

  WordTally& StartRun(std::uint64_t run) {
    runStarts_.emplace_back(run, tally_.Words().size());
    return tally_;
  }
  // The share's words, their orders and its totals.
  OrderedList TakeWords() {
    const std::size_t words = tally_.Words().size();
    std::vector<std::uint64_t> orders(words);
    auto start = runStarts_.begin();
    for (std::size_t i = 0; i < words; ++i) {
      while (start + 1 != runStarts_.end() && (start + 1)->second <= i) ++start;
      orders[i] = SharedWords::Order(start->first, i);
    }
    return {tally_.TakeWords(), std::move(orders)};
  }
  const WordTally& Tally() const { return tally_; }

 private:
  WordTally tally_;
  std::vector<std::pair<std::uint64_t, std::size_t>> runStarts_;  // each run and the words listed before it
};

// The bytes a thread's share of `files` is likely to read, guessed from the
// size of `file`, its first: files of a folder are much alike, and a list
// that has room for its words at once is not made again as it grows. A guess
// too large makes room for the words of 256 MiB at most (WordTally::UsualWords).
std::uint64_t ShareSizeGuess(const std::vector<std::string>& files, const std::string& file, unsigned jobs) {
  try {
    return StatusOf(file, true).size * (files.size() / jobs);
  } catch (const std::system_error&) {
    return 0;  // its reading will tell what is wrong
  }
}

// Where run `r` of `runs` starts among `files` files: the runs shorten as
// they go, the last ones a file or two, so that the threads taking them in
// turn end close together.
std::size_t RunStart(std::size_t files, std::size_t r, std::size_t runs) {
  const std::uint64_t left = runs - r;
  return files - static_cast<std::size_t>(std::uint64_t{files} * left * left / (std::uint64_t{runs} * runs));
}

// What a thread's share came to.
struct SharedRuns {
  std::optional<OrderedList> words;
  std::uint64_t totalWords = 0, textLength = 0;
};

// The files counted as one text by `jobs` threads, each taking runs of files
// in a row while there are any, as a count in parts takes chunks of a file:
// a thread held up elsewhere holds up no other, and the threads' lists are
// gathered once, in the order one thread would list the words.
std::optional<CountedText> TallyInRuns(const std::vector<std::string>& files, const CountOptions& options,
                                       const CountReading& reading) {
  const unsigned jobs = static_cast<unsigned>(std::clamp<std::size_t>(files.size(), 1, std::max(reading.jobs, 1u)));
  // Some sixteen runs a thread, as a file's parts, the first ones long: each
  // thread's list holds long stretches of the text, which keeps gathering the
  // lists in order quick.
  const std::size_t runs = std::min<std::size_t>(files.size(), std::size_t{16} * jobs);
  std::vector<SharedRuns> shares(jobs);
  std::vector<TextRead> reads(runs);
  std::vector<char> texts(runs, 0);  // whether a run's text was not empty
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};  // the other threads stop at their next run
  RunInParallel(jobs, [&](unsigned t) {
    std::optional<RunShare> share;
    try {
      for (std::size_t r; !failed && (r = next.fetch_add(1)) < runs;) {
        const std::size_t from = RunStart(files.size(), r, runs), to = RunStart(files.size(), r + 1, runs);
        if (!share) share.emplace(options, from < to ? ShareSizeGuess(files, files[from], jobs) : 0);
        WordTally& tally = share->StartRun(r);
        const std::uint64_t before = tally.TextLength();
        const Text text = JoinedInputs(std::span(files).subspan(from, to - from), reading.encoding, reading.progress,
                                       reading.folderFiles, from);
        reads[r] = text([&](std::string_view piece) { tally.Feed(piece); });
        tally.EndWord();  // a word never runs from one run into the next
        texts[r] = tally.TextLength() > before;
      }
    } catch (...) {
      failed = true;
      throw;
    }
    if (!share) return;  // the others took every run
    shares[t] = {share->TakeWords(), share->Tally().TotalWords(), share->Tally().TextLength()};
  });
  const auto textRuns = static_cast<std::uint64_t>(std::count(texts.begin(), texts.end(), 1));
  if (textRuns == 0) return std::nullopt;
  std::uint64_t totalWords = 0, textLength = textRuns - 1;  // the separator read between two texts
  std::vector<OrderedList> lists;
  for (SharedRuns& share : shares) {
    if (!share.words) continue;
    totalWords += share.totalWords;
    textLength += share.textLength;
    lists.push_back(std::move(*share.words));
  }
  shares.clear();
  JoinedRead joined;
  for (TextRead& read : reads) joined.Add(std::move(read));
  // A list sorted by count or alphabet needs no order of first appearance.
  const bool ordered = options.Sort != soAlphabet && options.Sort != soCount;
  auto [words, counts] = Gather(std::move(lists), ordered);
  return CountedText{WordTally(options, std::move(words), std::move(counts), totalWords, textLength),
                     std::move(joined).Result()};
}

}  // namespace

namespace {

std::unordered_map<std::string, std::uint32_t> IndexOf(const WordList& words) {
  std::unordered_map<std::string, std::uint32_t> index;
  index.reserve(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) index.emplace(words[i], static_cast<std::uint32_t>(i));
  return index;
}

}  // namespace

PerFileCounts::PerFileCounts(const WordList& words, const std::vector<FileWords>& byFile,
                             std::vector<std::uint64_t> fileTotals)
    : PerFileCounts(IndexOf(words), byFile, std::move(fileTotals)) {}

PerFileCounts::PerFileCounts(std::unordered_map<std::string, std::uint32_t> index,
                             const std::vector<FileWords>& byFile, std::vector<std::uint64_t> fileTotals)
    : index_(std::move(index)), fileTotals_(std::move(fileTotals)) {
  // Turned from file by file to word by word: counted first, then placed.
  std::vector<std::size_t> perWord(index_.size() + 1, 0);
  for (const FileWords& file : byFile) {
    for (const auto& [word, count] : file) ++perWord[word + 1];
  }
  for (std::size_t i = 1; i < perWord.size(); ++i) perWord[i] += perWord[i - 1];
  starts_ = perWord;
  entries_.resize(starts_.back());
  for (std::uint32_t f = 0; f < byFile.size(); ++f) {
    for (const auto& [word, count] : byFile[f]) entries_[perWord[word]++] = {f, count};
  }
}

PerFileCounts PerFileCounts::Relisted(const CountOptions& options) const {
  const LetterSet letters = LetterSetFor(options.Lang);
  std::unordered_map<std::string, std::uint32_t> index;
  std::vector<FileWords> byFile(Files());
  std::vector<std::uint64_t> totals(Files(), 0);
  std::string small;
  for (const auto& [word, place] : index_) {
    const std::span<const Entry> entries =
        std::span(entries_).subspan(starts_[place], starts_[place + 1] - starts_[place]);
    const auto letter = [&](char c) { return letters[static_cast<unsigned char>(c)]; };
    for (auto at = word.begin(); at != word.end();) {
      const auto start = std::find_if(at, word.end(), letter);
      at = std::find_if_not(start, word.end(), letter);
      if (start == at) break;
      small.clear();
      AppendSmallWord(small, std::string_view(&*start, static_cast<std::size_t>(at - start)), options.YoAsE);
      const std::uint32_t to = index.try_emplace(small, static_cast<std::uint32_t>(index.size())).first->second;
      for (const Entry& entry : entries) {
        byFile[entry.file].emplace_back(to, entry.count);
        totals[entry.file] += entry.count;
      }
    }
  }
  // Words that became one ("ещё", "еще") are one entry a file.
  for (FileWords& file : byFile) {
    std::sort(file.begin(), file.end());
    auto out = file.begin();
    for (auto in = file.begin(); in != file.end(); ++in) {
      if (out != file.begin() && std::prev(out)->first == in->first) {
        std::prev(out)->second += in->second;
      } else {
        *out++ = *in;
      }
    }
    file.erase(out, file.end());
  }
  return PerFileCounts(std::move(index), byFile, std::move(totals));
}

std::uint64_t PerFileCounts::CountIn(std::size_t file, std::string_view word, const FormCounts* forms) const {
  const auto in = [&](std::string_view form) -> std::uint64_t {
    const std::span<const Entry> entries = Of(form);
    const auto found = std::lower_bound(entries.begin(), entries.end(), file,
                                        [](const Entry& entry, std::size_t f) { return entry.file < f; });
    return found != entries.end() && found->file == file ? found->count : 0;
  };
  if (!forms) return in(word);
  std::uint64_t sum = 0;
  for (const auto& form : *forms) sum += in(form.first);
  return sum;
}

std::span<const PerFileCounts::Entry> PerFileCounts::Of(std::string_view word) const {
  const auto found = index_.find(std::string(word));
  if (found == index_.end()) return {};
  return std::span(entries_).subspan(starts_[found->second], starts_[found->second + 1] - starts_[found->second]);
}

std::vector<std::uint64_t> PerFileCounts::Row(std::string_view word, const FormCounts* forms) const {
  std::vector<std::uint64_t> row(Files(), 0);
  const auto add = [&](std::string_view form) {
    for (const Entry& entry : Of(form)) row[entry.file] += entry.count;
  };
  if (!forms) {
    add(word);
  } else {
    for (const auto& form : *forms) add(form.first);
  }
  return row;
}

std::size_t PerFileCounts::FilesOf(std::string_view word, const FormCounts* forms) const {
  if (!forms) return Of(word).size();
  const std::vector<std::uint64_t> row = Row(word, forms);
  return static_cast<std::size_t>(std::count_if(row.begin(), row.end(), [](std::uint64_t n) { return n > 0; }));
}

FilesCounted TallyFiles(const std::vector<std::string>& files, const CountOptions& options,
                        const CountReading& reading, bool perFile) {
  if (!perFile) return {TallyInRuns(files, options, reading), {}};
  // Runs of a few files, taken by whichever thread is free, and joined in
  // their order: the list is that of one thread, in any number of them.
  const std::size_t runs = std::min<std::size_t>(files.size(), std::size_t{8} * std::max(reading.jobs, 1u));
  std::vector<Batch> batches(runs);
  std::atomic<std::size_t> next{0};
  const auto run = [&](unsigned) {
    for (std::size_t b; (b = next.fetch_add(1)) < runs;) {
      const std::size_t from = files.size() * b / runs, to = files.size() * (b + 1) / runs;
      CountBatch(std::span(files).subspan(from, to - from), from, options, reading, batches[b]);
    }
  };
  RunInParallel(static_cast<unsigned>(std::min<std::size_t>(std::max(reading.jobs, 1u), std::max<std::size_t>(runs, 1))),
                run);

  WordList words;
  std::vector<FileWords> byFile;
  std::vector<std::uint64_t> fileTotals;
  std::uint64_t totalWords = 0, textLength = 0;
  std::size_t texts = 0;
  for (Batch& batch : batches) {
    // The first list of words is the start of the joined one, as it is.
    const bool first = words.size() == 0;
    if (first) std::swap(words, batch.words);
    const std::vector<std::uint64_t> counts = batch.words.Counts();
    std::vector<std::uint32_t> place(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
      place[i] = static_cast<std::uint32_t>(words.Add(batch.words[i], counts[i]));
    }
    for (FileWords& file : batch.files) {
      if (!first) {
        for (auto& entry : file) entry.first = place[entry.first];
      }
      byFile.push_back(std::move(file));
    }
    fileTotals.insert(fileTotals.end(), batch.fileTotals.begin(), batch.fileTotals.end());
    totalWords += batch.totalWords;
    textLength += batch.textLength;
    texts += batch.texts;
    batch.words = WordList(1);
  }
  FilesCounted out;
  if (perFile) out.perFile = PerFileCounts(words, byFile, std::move(fileTotals));
  if (texts == 0) return out;
  textLength += texts - 1;  // the separator read between two texts
  TextRead read = ReadOfAll(batches);
  std::vector<std::uint64_t> counts = words.Counts();
  out.counted = CountedText{WordTally(options, std::move(words), std::move(counts), totalWords, textLength),
                            std::move(read)};
  return out;
}
