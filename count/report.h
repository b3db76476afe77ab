// The report of a count run: the selected words as report lines, in the
// chosen order, and the summary.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "count/options.h"
#include "count/progress.h"
#include "count/tally.h"
#include "platform/hugepages.h"

// A report line: the word padded with blanks to 20 characters, two blanks, and
// the count right-aligned in 3 characters. Longer words and counts stay whole.
std::string ReportLine(std::string_view word, std::uint64_t count);
// The length of that line, in bytes.
std::size_t ReportLineSize(std::size_t wordSize, std::uint64_t count);
void AppendReportLine(std::string& out, std::string_view word, std::uint64_t count);


// "Всего слов - N, из них показано - M", in UTF-8.
std::string SummaryText(std::uint64_t totalWords, std::uint64_t shownCount);

// The words of a report in its order, with their counts, kept as values
// until a format writes them.
class ListedWords {
 public:
  void Append(std::string_view word, std::uint64_t count);
  // Room for `words` words of `letters` letters in all, each then put in its
  // place by Put: parts of a list can be filled at once.
  void Resize(std::size_t words, std::size_t letters);
  void Put(std::size_t i, std::size_t letterAt, std::string_view word, std::uint64_t count);

  std::size_t size() const { return counts_.size(); }
  bool empty() const { return counts_.empty(); }
  std::string_view Word(std::size_t i) const {
    return std::string_view(letters_.data() + starts_[i], starts_[i + 1] - starts_[i]);
  }
  std::uint64_t Count(std::size_t i) const { return counts_[i]; }
  std::uint64_t LargestCount() const;

  // Word i's report line.
  std::string Line(std::size_t i) const { return ReportLine(Word(i), Count(i)); }
  // The bytes of a report file: each line followed by CR LF, in Windows-1251.
  std::string FileBytes() const;

 private:
  // In memory marked for huge pages: millions of words are touched in a few
  // faults rather than one every 4 KiB.
  std::vector<char, HugePageAllocator<char>> letters_;  // the words one after another
  std::vector<std::size_t, HugePageAllocator<std::size_t>> starts_ = {0};
  std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>> counts_;
};

// A report file's encoding: Windows-1251 for a Windows-1251 text (and the
// clipboard), UTF-8 for a text decoded from another encoding.
enum class ReportEncoding { Cp1251, Utf8 };

// The report file's bytes in `encoding`: in UTF-8 each character of the
// Windows-1251 lines is converted, so the padding stays 20 characters.
std::string EncodedFileBytes(const ListedWords& words, ReportEncoding encoding);

// The forms of each word form group, by its lemma (all in small letters):
// each form with its count, the most frequent first.
using FormCounts = std::vector<std::pair<std::string, std::uint64_t>>;
using LemmaForms = std::unordered_map<std::string, FormCounts>;

struct CountReport {
  ListedWords Words;
  // When the words are lemmas, the forms of each (of more lemmas, maybe):
  // shared, as the window keeps those of a million lemmas for every list.
  std::shared_ptr<const LemmaForms> Forms;
  ReportEncoding Encoding = ReportEncoding::Cp1251;
  std::uint64_t TotalWords = 0;
  std::uint64_t ShownCount = 0;
  std::string Summary;

  // The forms of `lemma`; none where it is no lemma of the report.
  const FormCounts* FormsOf(std::string_view lemma) const {
    if (!Forms) return nullptr;
    const auto found = Forms->find(std::string(lemma));
    return found == Forms->end() ? nullptr : &found->second;
  }
};

// The second half of a run: selection by Repeat, ordering by Sort, the summary.
// Throws CountCancelled when `progress` asks to stop.
CountReport MakeReport(const WordTally& tally, const CountOptions& options, const CountProgress* progress = nullptr);

// Every entry of `tally` in alphabetical order, on one thread: made once in
// the background and kept beside the tally, it turns each later list of it
// by alphabet or by count into a pass.
std::vector<std::uint32_t> AlphabeticalEntries(const WordTally& tally, const CountProgress* progress = nullptr);

// MakeReport, with the tally's entries already in alphabetical order.
CountReport MakeReport(const WordTally& tally, const CountOptions& options, std::span<const std::uint32_t> alphabetical,
                       const CountProgress* progress = nullptr);

