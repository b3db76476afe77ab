/*
 * Widens the words sought by --context to the forms of their lemmas found in the regular files
 * among the inputs. Each file is tallied alone, and its tally is mapped back to forms. Forms not
 * already present are appended after the sought words, so each appears once.
 */
#include "cli/lemmacontext.h"

#include <sys/stat.h>

#include <algorithm>

std::vector<std::string> FormsSought(const std::vector<std::string>& sought, const std::vector<std::string>& inputs,
                                     const CountOptions& options, const TextEncoding& encoding, unsigned jobs,
                                     const LemmaList* list) {
  CountOptions counting = options;
  // Length limits are off, so a form longer or shorter than --min or --max is still found in
  // context.
  counting.Min = counting.Max = 0;
  std::vector<std::string> found = sought;
  WordForms dictionaries;
  for (const std::string& input : inputs) {
    struct stat info {};
    // Standard input, a FIFO, a folder and a path that stat cannot reach are all skipped here;
    // their words stay as typed.
    if (input == "-" || ::stat(input.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    std::optional<CountedText> counted;
    try {
      counted = Tally(CountSource::Files({input}), counting, {.jobs = jobs, .encoding = encoding, .progress = nullptr,
                                                               .partSizes = {}});
    } catch (const FileError&) {
      continue;
    }
    if (!counted) continue;
    for (std::string& form : FormsOfTheirLemmas(sought, counted->tally, options, dictionaries, list, jobs)) {
      if (std::find(found.begin(), found.end(), form) == found.end()) found.push_back(std::move(form));
    }
  }
  return found;
}
