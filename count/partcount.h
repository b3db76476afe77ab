// A file counted by several threads at once: it is cut into chunks that the
// threads take in turn, and their words are gathered into one list, in the
// order one thread would have listed them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "count/counted.h"
#include "count/options.h"
#include "count/progress.h"
#include "encoding/decode.h"

// How a parallel count cuts its work; tests make both small.
struct PartSizes {
  // The least size of a chunk that a thread takes: a file smaller than two
  // chunks is counted on one thread.
  std::uint64_t leastBytes = 1 << 18;
  // How many chunks of the least size `size` bytes hold.
  std::uint64_t LeastChunks(std::uint64_t size) const { return size / std::max<std::uint64_t>(leastBytes, 1); }
  // The distinct words a thread lists before it hands them over to the
  // count's shared list: enough for the vocabulary of most texts, and a bound
  // on the memory each thread adds (some 12 MB) when there are millions.
  std::size_t mostWords = 1 << 17;
};


// A file to count in parts: its descriptor, its name as the user gave it,
// and the bytes of it to count.
struct FileToCount {
  int fd;
  const std::string& path;
  std::uint64_t size;
};

// What a count in parts found.
struct PartsCounted {
  std::optional<CountedText> counted;  // none for an empty text
  // The text ends at a NUL this far in, before the last chunk: the bytes
  // before it are to be counted instead.
  std::optional<std::uint64_t> nulAt;
  // Where the first byte of 0x80 or more lies, when looked for.
  std::optional<std::uint64_t> firstHigh;
};

// Counts a Windows-1251 or UTF-8 (`kind`) file on `jobs` threads (fewer when
// no more can be had); the tally is exactly that of one thread. With
// `watchHigh`, the threads also look out for the first byte of 0x80 or more
// before any NUL. Throws what reading throws; CountCancelled when `progress`
// asks to stop.
PartsCounted TallyInParts(const FileToCount& file, const CountOptions& options, unsigned jobs, TextEncoding::Kind kind,
                          CountProgress* progress, const PartSizes& partSizes, bool watchHigh);
