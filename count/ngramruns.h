// N-grams beyond what a count should hold in memory: the table's n-grams
// written, ordered by their keys, to an unnamed temporary file as a run,
// and the runs merged back, a few records of each at a time, when the list
// is made. A gigabyte of varied text has hundreds of millions of distinct
// five-grams; the count holds a table of a few million at most.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "count/ngrams.h"
#include "platform/filedescriptor.h"

class NgramRuns {
 public:
  // Throws FileError where no temporary file can be made.
  explicit NgramRuns(int n);

  // Writes the table's n-grams as a run; the first of them appeared after
  // `seenBefore` distinct n-grams of the runs before. Throws FileError
  // where the file cannot take it (a full disk, say).
  void Write(const NgramTable& table, std::uint64_t seenBefore);

  // Each distinct n-gram of the runs and of `table` (the n-grams since the
  // last run, the first after `seenBefore`), in the runs' order: its
  // count summed, and where it appeared first among the distinct n-grams.
  using Visit = std::function<void(const std::uint32_t* words, std::uint64_t count, std::uint64_t first)>;
  void Merge(const NgramTable& table, std::uint64_t seenBefore, const Visit& visit) const;

  // The temporary folder, as errors name it.
  const std::string& Folder() const { return folder_; }

 private:
  struct Run {
    std::uint64_t offset;
    std::uint64_t records;
  };
  int n_;
  std::string folder_;
  FileDescriptor file_;
  std::uint64_t end_ = 0;
  std::vector<Run> runs_;
};
