/*
 * Spills n-gram tables to one unnamed temporary file and merges them back. Write sorts a table's
 * entries by key and then by word numbers, and appends them at the file's end as a run of
 * fixed-size records, noting each run's offset and length. Merge puts a reader on every run and
 * one on the table still in memory into a priority queue, so equal n-grams from different runs
 * come out together, their counts summed and the smallest first-appearance number kept.
 */
#include "count/ngramruns.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <queue>
#include <system_error>

#include "count/textio.h"
#include "platform/syscalls.h"

namespace {

// TMPDIR, as the user set it, or /tmp: a folder that is not there is told of, not passed over.
std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

int UnnamedFileIn(const std::string& folder) {
  // O_TMPFILE makes a file with no name in the folder, so it is gone once its descriptor is
  // closed, the process's end included.
  const int fd = OpenFile(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) throw FileError("Cannot make a temporary file in", folder, LastSystemError());
  return fd;
}

// Runs are ordered by the n-grams' keys, and n-grams of one key by their
// numbers: keys are sorted as plain numbers, and seldom tie.
bool Before(std::uint64_t key, const std::uint32_t* words, std::uint64_t otherKey, const std::uint32_t* other, int n) {
  // For bigrams the key is the two numbers themselves, so equal keys mean equal words and the
  // comparison below only settles hashed keys.
  if (key != otherKey) return key < otherKey;
  return std::lexicographical_compare(words, words + n, other, other + n);
}

// A table's entries in that order.
std::vector<std::uint32_t> InRunOrder(const NgramTable& table) {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed(table.size());
  for (std::uint32_t i = 0; i < table.size(); ++i) keyed[i] = {table.KeyOf(table.Words(i)), i};
  const int n = table.N();
  std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    return Before(a.first, table.Words(a.second), b.first, table.Words(b.second), n);
  });
  std::vector<std::uint32_t> order(keyed.size());
  std::transform(keyed.begin(), keyed.end(), order.begin(), [](const auto& entry) { return entry.second; });
  return order;
}

// A run as a merge reads it: one n-gram at a time, in the runs' order.
class RunReader {
 public:
  virtual ~RunReader() = default;
  // Moves to the next n-gram; false past the last.
  virtual bool Next() = 0;

  const std::uint32_t* words = nullptr;
  std::uint64_t key = 0;
  std::uint64_t count = 0;
  std::uint64_t first = 0;
};

// A run written to the file, read a block of records at a time.
class FileRun : public RunReader {
 public:
  FileRun(int fd, std::uint64_t offset, std::uint64_t records, int n, const std::string& folder)
      : fd_(fd), offset_(offset), left_(records), n_(static_cast<std::size_t>(n)), folder_(folder) {}

  bool Next() override {
    if (left_ == 0) return false;
    if (at_ == block_.size()) Read();
    words = &block_[at_];
    key = NgramTable::KeyOf(words, static_cast<int>(n_));
    // A record is n word numbers, then the 64-bit count and first-appearance number as two 32-bit
    // halves each, copied by memcpy because block_ need not align them to 8 bytes; for n = 3 a
    // record is 7 numbers, 28 bytes.
    std::memcpy(&count, &block_[at_ + n_], sizeof count);
    std::memcpy(&first, &block_[at_ + n_ + 2], sizeof first);
    at_ += n_ + 4;
    --left_;
    return true;
  }

 private:
  static constexpr std::uint64_t kRecordsARead = 8192;

  void Read() {
    // At most 8192 records a read, fewer at the run's tail: with 20 left only 20 are read, so a
    // read never passes into the next run.
    block_.resize(static_cast<std::size_t>(std::min(left_, kRecordsARead)) * (n_ + 4));
    const std::size_t bytes = block_.size() * sizeof(std::uint32_t);
    try {
      auto* const into = reinterpret_cast<char*>(block_.data());
      for (std::size_t done = 0; done < bytes;) {
        const std::size_t got = ReadSomeAt(fd_, into + done, bytes - done, offset_ + done);
        if (got == 0) throw std::system_error(EIO, std::generic_category());  // the file came back short
        done += got;
      }
    } catch (const std::system_error& error) {
      throw FileError("Cannot read the temporary file in", folder_, error);
    }
    offset_ += bytes;
    at_ = 0;
  }

  int fd_;
  std::uint64_t offset_;
  std::uint64_t left_;
  std::size_t n_;
  // Refers to the folder of the NgramRuns whose Merge made this reader.
  const std::string& folder_;
  std::vector<std::uint32_t> block_;  // records of n + 4 numbers: the words, the count, where it appeared first
  std::size_t at_ = 0;
};

// The table of n-grams since the last run, read in the runs' order.
class TableRun : public RunReader {
 public:
  TableRun(const NgramTable& table, std::uint64_t seenBefore)
      : table_(table), order_(InRunOrder(table)), counts_(table.Counts()), seenBefore_(seenBefore) {}

  bool Next() override {
    if (next_ == order_.size()) return false;
    const std::uint32_t entry = order_[next_++];
    words = table_.Words(entry);
    key = table_.KeyOf(words);
    count = counts_[entry];
    // Entries number the table's n-grams from 0 in order of first appearance; seenBefore carries
    // that numbering on from the runs written before.
    first = seenBefore_ + entry;
    return true;
  }

 private:
  const NgramTable& table_;
  std::vector<std::uint32_t> order_;
  std::vector<std::uint64_t> counts_;
  std::uint64_t seenBefore_;
  std::size_t next_ = 0;
};

}  // namespace

// file_ is made from folder_, which rests on folder_ being declared before file_ in the class.
NgramRuns::NgramRuns(int n) : n_(n), folder_(TemporaryFolder()), file_(UnnamedFileIn(folder_)) {}

void NgramRuns::Write(const NgramTable& table, std::uint64_t seenBefore) {
  const std::vector<std::uint32_t> order = InRunOrder(table);
  const std::vector<std::uint64_t> counts = table.Counts();
  const auto n = static_cast<std::size_t>(n_);
  std::string block;
  std::uint64_t written = 0;
  try {
    const auto writeBlock = [&] {
      WriteAllAt(file_.get(), block, end_ + written);
      written += block.size();
      block.clear();
    };
    for (const std::uint32_t entry : order) {
      const std::uint64_t first = seenBefore + entry;
      block.append(reinterpret_cast<const char*>(table.Words(entry)), 4 * n);
      block.append(reinterpret_cast<const char*>(&counts[entry]), sizeof counts[entry]);
      block.append(reinterpret_cast<const char*>(&first), sizeof first);
      // Records gather in memory and go out about a megabyte at a time, at positions past the
      // file's current end.
      if (block.size() >= (1u << 20)) writeBlock();
    }
    writeBlock();
  } catch (const std::system_error& error) {
    throw FileError("Cannot write the temporary file in", folder_, error);
  }
  // end_ and the run list change only after every block is written, so a failed write leaves the
  // runs before it as they were.
  runs_.push_back({end_, order.size()});
  end_ += written;
}

void NgramRuns::Merge(const NgramTable& table, std::uint64_t seenBefore, const Visit& visit) const {
  std::vector<std::unique_ptr<RunReader>> readers;
  for (const Run& run : runs_) readers.push_back(std::make_unique<FileRun>(file_.get(), run.offset, run.records, n_, folder_));
  readers.push_back(std::make_unique<TableRun>(table, seenBefore));
  const auto n = static_cast<std::size_t>(n_);
  // priority_queue puts its greatest first; ranking a below b when b comes before a makes the top
  // the earliest n-gram in run order.
  const auto later = [this](const RunReader* a, const RunReader* b) {
    return Before(b->key, b->words, a->key, a->words, n_);
  };
  std::priority_queue<RunReader*, std::vector<RunReader*>, decltype(later)> next(later);
  for (const auto& reader : readers) {
    if (reader->Next()) next.push(reader.get());
  }
  std::vector<std::uint32_t> words(n);
  while (!next.empty()) {
    RunReader* reader = next.top();
    next.pop();
    // The words are copied before Next, which moves the reader's pointer and, for a file run, can
    // read over the block it points into.
    std::copy(reader->words, reader->words + n, words.begin());
    const std::uint64_t key = reader->key;
    std::uint64_t count = reader->count, first = reader->first;
    if (reader->Next()) next.push(reader);
    // A run holds each n-gram at most once, being one table's distinct entries, so this loop takes
    // one record from each other run that holds it.
    while (!next.empty() && next.top()->key == key && std::equal(words.begin(), words.end(), next.top()->words)) {
      RunReader* same = next.top();
      next.pop();
      count += same->count;
      first = std::min(first, same->first);
      if (same->Next()) next.push(same);
    }
    visit(words.data(), count, first);
  }
}
