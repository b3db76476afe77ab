/*
 * Runs the two comparisons of texts: a table with a column for each file, and the keywords of a
 * target text against a reference. RunComparison picks one by perFile, after TakeComparisonOption
 * has filled the options from getopt and ComparisonMisuse has refused what cannot go together.
 * Both count through Tally or TallyFiles, group word forms into lemmas when the run asks, and
 * leave out the stop words. A file that cannot be read is named on standard error and makes the
 * exit status 1, while the other files are counted all the same.
 */
#include "cli/comparison.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "cli/filestocount.h"
#include "cli/output.h"
#include "cli/shellquote.h"
#include "count/filetallies.h"
#include "count/inputs.h"
#include "count/keyness.h"
#include "count/perfileformats.h"
#include "count/savedlist.h"
#include "count/textio.h"
#include "platform/folderwalk.h"

namespace {

constexpr const char* kProgram = "tallyvane-count";

// Each malformed byte is named with its file, the encoding the text was read as and its byte
// offset; quiet silences them all.
void Warn(const TextRead& read, bool quiet) {
  if (quiet) return;
  for (const BrokenByte& broken : read.broken) {
    std::fprintf(stderr, "%s: warning: %s: malformed %s at offset %llu, counted as a separator\n", kProgram,
                 ShellQuoted(broken.path).c_str(), EncodingName(read.encoding).c_str(),
                 static_cast<unsigned long long>(broken.at));
  }
}

// The report of a tally: its word forms grouped when asked, in any case by
// `options`, which gives the limits and the order.
std::optional<CountReport> ReportOfCounted(const std::optional<CountedText>& counted, const CountOptions& options,
                                           const ComparisonRun& run) {
  // Nothing counted gives no report, which the callers take as a text with no words.
  if (!counted) return std::nullopt;
  if (!run.lemmas) return ReportOf(counted, options);
  // LemmaReport is given only the tally, not the read, so the encoding report is copied in
  // afterwards by hand.
  CountReport report = LemmaReport(counted->tally, options, *run.dictionaries, run.lemmaList, run.jobs);
  report.Encoding = counted->read.report;
  return report;
}

// The counting options: word forms are grouped before the length limits,
// which apply to their lemmas.
CountOptions Counting(const ComparisonRun& run, CountOptions options) {
  // With lemmas the length limits are lifted from the count, so a short form is still kept to be
  // grouped; ReportOfCounted then gets the run's own options, whose Min and Max judge the lemmas.
  if (run.lemmas) options.Min = options.Max = 0;
  return options;
}

StopWords StopWordsOf(const ComparisonRun& run) {
  // Under YoAsE the stop words go through WithEForYo, so they are matched against the words as
  // this option counts them.
  return run.options.YoAsE ? WithEForYo(run.limits.stopWords) : run.limits.stopWords;
}

void Write(const ComparisonRun& run, const std::string& out) {
  if (run.output) {
    WriteReportFile(*run.output, out);
  } else {
    WriteStandardOutput(out);
  }
}

int RunPerFile(const ComparisonRun& run) {
  bool failed = false;
  FilesToCount files = FilesToCountOf(run.inputs);
  const CountReading reading{.jobs = run.jobs, .encoding = run.encoding, .progress = nullptr, .partSizes = {},
                             .folderFiles = &files.folderFiles};
  // What the count left out is told after it, or as it throws, and any unreadable file sets
  // failed.
  FilesCounted counted = CountTellingOfLeftOut(files, run.quiet, failed, [&] {
    return TallyFiles(files.paths, Counting(run, run.options), reading, true);
  });
  const std::vector<std::string> names = NamesCounted(files);
  if (counted.counted) Warn(counted.counted->read, run.quiet);
  std::optional<CountReport> report = ReportOfCounted(counted.counted, run.options, run);
  // The tally is dropped once the report is made; only the report and the per-file counts are used
  // after this.
  counted.counted.reset();
  if (!report) {
    if (!run.quiet) std::fputs("Файл не содержит текста.\n", stderr);
    // A text with no words still writes an empty table rather than nothing; quiet silences only
    // the message.
    report.emplace();
  }
  // Stop words and --top are applied to the finished report, not to the count.
  LimitReport(*report, {.stopWords = StopWordsOf(run), .top = run.limits.top});
  Output out(run.output);
  WritePerFile(*report, counted.perFile, names, run.format, [&](std::string_view piece) { out.Write(piece); });
  out.Close();
  // The summary goes to standard error, so it never mixes with the table on standard output.
  if (!run.quiet && !report->Summary.empty()) std::fprintf(stderr, "%s\n", report->Summary.c_str());
  return failed ? 1 : 0;
}

// Every word of a text as counted under the run's options, none left out by
// length or count, out of its total; the stop words left out of both.
WordFrequencies FrequenciesOfFiles(const std::vector<std::string>& files, const ComparisonRun& run) {
  CountOptions all = run.options;
  // Every word and the true total are needed for keyness, so the length and repeat limits are
  // lifted here and passed to Keywords instead; no order is needed either.
  all.Min = all.Max = all.Repeat = 0;
  all.Sort = soNone;
  const CountReading reading{.jobs = run.jobs, .encoding = run.encoding, .progress = nullptr, .partSizes = {}};
  std::optional<CountedText> counted = Tally(CountSource::Files(files), all, reading);
  if (counted) Warn(counted->read, run.quiet);
  WordFrequencies frequencies;
  if (counted && !run.lemmas) {  // the count's own list, as it is: no report of it is needed
    WordTally& tally = counted->tally;
    // The counts and total are read before TakeWords is called, so they come from the tally as
    // counted.
    std::vector<std::uint64_t> counts = tally.WordCounts();
    const std::uint64_t total = tally.TotalWords();
    frequencies = WordFrequencies(tally.TakeWords(), std::move(counts), total);
  } else if (const std::optional<CountReport> report = ReportOfCounted(counted, all, run)) {
    frequencies = FrequenciesOf(*report);
  }
  frequencies.LeaveOut(StopWordsOf(run));
  return frequencies;
}

// The reference: the saved lists among the references read as they are,
// the texts and folders counted together.
WordFrequencies Reference(const std::vector<std::string>& references, const ComparisonRun& run, bool& failed) {
  WordFrequencies lists;
  std::vector<std::string> texts;
  for (const std::string& reference : references) {
    std::optional<WordFrequencies> list;
    // "-" and folders are always counted as text; a file is parsed as a saved list only when its
    // head looks like one, and one that fails to parse is counted as text instead.
    if (reference != "-" && !IsFolder(reference) && MayBeSavedList(FileHead(reference))) {
      list = ParseSavedList(FileBytes(reference), run.options.YoAsE);
    }
    if (list) {
      // Each saved list drops the stop words before it is joined, as FrequenciesOfFiles does for
      // counted texts.
      list->LeaveOut(StopWordsOf(run));
      lists.Join(*list);
    } else {
      texts.push_back(reference);
    }
  }
  if (!texts.empty()) {
    // All the texts and folders form one count; a file that cannot be read sets failed and the
    // rest still make up the reference.
    const std::vector<std::string> files = InputFiles(texts, run.jobs, run.quiet, failed);
    if (!files.empty()) {
      WordFrequencies counted = FrequenciesOfFiles(files, run);
      // Taken as it is when it is all there is: a hundred thousand words are not listed twice.
      if (lists.size() == 0 && lists.Total() == 0) {
        lists = std::move(counted);
      } else {
        lists.Join(counted);
      }
    }
  }
  return lists;
}

int RunKeyness(const ComparisonOptions& comparison, const ComparisonRun& run) {
  bool failed = false;
  const WordFrequencies target = FrequenciesOfFiles(InputFiles(run.inputs, run.jobs, run.quiet, failed), run);
  const WordFrequencies reference = Reference(comparison.references, run, failed);
  // With an empty reference there is nothing to compare with; the error names the first reference
  // as typed, even when there were several.
  if (reference.Total() == 0) {
    throw FileError("No words to compare with in", comparison.references.front(), "");
  }
  // The limits lifted in FrequenciesOfFiles are applied here, to the keywords, rather than to the
  // counts.
  const KeynessLimits limits{.minG2 = comparison.minG2, .Min = run.options.Min, .Max = run.options.Max,
                             .Repeat = run.options.Repeat, .top = run.limits.top};
  const std::vector<Keyword> keywords = Keywords(target, reference, limits);
  Write(run, FormattedKeywords(keywords, run.format, target.Total(), reference.Total()));
  if (!run.quiet) {
    std::fprintf(stderr, "Всего слов - %llu, в тексте для сравнения - %llu, ключевых слов - %zu\n",
                 static_cast<unsigned long long>(target.Total()), static_cast<unsigned long long>(reference.Total()),
                 keywords.size());
  }
  return failed ? 1 : 0;
}

}  // namespace

// Any other option number is ignored, so the caller may pass every getopt result through.
void TakeComparisonOption(int option, const std::string& value, ComparisonOptions& into) {
  switch (option) {
    case kPerFileOption: into.perFile = true; break;
    case kKeynessOption: into.references.push_back(value); break;
    case kKeynessMinOption: {
      double g2 = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), g2);
      // The whole value must be a number of at least zero: "", "3.84x", "-1" and "+3" are all
      // refused (from_chars takes no plus sign), while "0" is taken.
      if (value.empty() || error != std::errc() || end != value.data() + value.size() || g2 < 0) {
        throw std::invalid_argument("invalid value for --keyness-min: '" + value + "' (a number such as 3.84)");
      }
      into.minG2 = g2;
      break;
    }
    default: break;
  }
}

std::optional<std::string> ComparisonMisuse(const ComparisonOptions& comparison, ListFormat format) {
  // The first misuse found is returned, so --per-file with --keyness is told before any format
  // problem.
  if (comparison.perFile && !comparison.references.empty()) return "--per-file and --keyness go one at a time";
  if (comparison.perFile && (format == ListFormat::Text || format == ListFormat::Report)) {
    return "--per-file is written as tsv, csv or json: add -f tsv, -f csv or -f json";
  }
  if (!comparison.references.empty() && format == ListFormat::Report) {
    return "--keyness is written as text, tsv, csv or json";
  }
  return std::nullopt;
}

std::vector<std::string> InputFiles(const std::vector<std::string>& inputs, unsigned jobs, bool quiet, bool& failed,
                                    std::vector<std::string>* names) {
  const ExpandedInputs expanded = ExpandInputs(inputs, jobs);
  if (TellOfLeftOut(expanded.unreadable, expanded.notText, quiet)) failed = true;
  // The names are filled only when the caller asks for them.
  if (names) *names = expanded.Names();
  return expanded.Paths();
}

int RunComparison(const ComparisonOptions& comparison, const ComparisonRun& run) {
  return comparison.perFile ? RunPerFile(run) : RunKeyness(comparison, run);
}
