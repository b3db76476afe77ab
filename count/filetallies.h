// Several files counted side by side, each by a thread of those there are,
// into one tally and, when asked, each file's counts of its words.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "count/counted.h"
#include "count/options.h"
#include "count/report.h"
#include "count/textio.h"

// How often each word of a joined tally occurs in each file. Only the
// counts that are not zero are kept: a thousand files of a hundred
// thousand words in all take room by the words each file holds.
class PerFileCounts {
 public:
  struct Entry {
    std::uint32_t file;
    std::uint64_t count;
  };

  PerFileCounts() = default;
  // `byFile[f]`: file f's (word, count) pairs, words by their place in `words`.
  PerFileCounts(const WordList& words, const std::vector<std::vector<std::pair<std::uint32_t, std::uint64_t>>>& byFile,
                std::vector<std::uint64_t> fileTotals);

  std::size_t Files() const { return fileTotals_.size(); }
  // The words each file holds, all counted (before any limit).
  std::uint64_t FileTotal(std::size_t file) const { return fileTotals_[file]; }
  // The files a word (in small letters) occurs in, with its counts there, in file order.
  std::span<const Entry> Of(std::string_view word) const;
  // A listed word's count in each file; a lemma's is the sum of its forms'.
  std::vector<std::uint64_t> Row(std::string_view word, const FormCounts* forms = nullptr) const;
  // In how many files it occurs (any of its forms, for a lemma).
  std::size_t FilesOf(std::string_view word, const FormCounts* forms = nullptr) const;
  // A listed word's count in one file, without a row of every file.
  std::uint64_t CountIn(std::size_t file, std::string_view word, const FormCounts* forms = nullptr) const;
  // The counts of words counted under every letter (Relister's kept count)
  // as they are under `options`: words cut at the letters of its language,
  // ё as е when asked. The limits leave none out: they are the list's.
  PerFileCounts Relisted(const CountOptions& options) const;

 private:
  using FileWords = std::vector<std::pair<std::uint32_t, std::uint64_t>>;
  PerFileCounts(std::unordered_map<std::string, std::uint32_t> index, const std::vector<FileWords>& byFile,
                std::vector<std::uint64_t> fileTotals);

  std::unordered_map<std::string, std::uint32_t> index_;  // a word's place in starts_
  std::vector<std::size_t> starts_ = {0};                  // where each word's entries start, then the end
  std::vector<Entry> entries_;
  std::vector<std::uint64_t> fileTotals_;
};

struct FilesCounted {
  std::optional<CountedText> counted;  // none for an empty text
  PerFileCounts perFile;               // when asked for
};

// The files counted as one text, exactly as reading them in turn would count
// them (a word never runs from one into the next), but each file by one of
// `reading.jobs` threads; `perFile` keeps each file's counts too.
// A folder's file left out of the count (see `reading.folderFiles`) has no
// column of its own: the columns are those of the files counted.
FilesCounted TallyFiles(const std::vector<std::string>& files, const CountOptions& options,
                        const CountReading& reading, bool perFile);
