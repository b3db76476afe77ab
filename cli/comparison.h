// Texts compared: a column for each file (--per-file), and the keywords of
// the text against a reference (--keyness).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "count/formats.h"
#include "count/limits.h"
#include "count/options.h"
#include "count/wordforms.h"
#include "encoding/decode.h"

struct ComparisonOptions {
  bool perFile = false;
  std::vector<std::string> references;  // --keyness, as typed
  double minG2 = 3.84;

  bool Any() const { return perFile || !references.empty(); }
};

// The option numbers getopt gives these options.
enum ComparisonOption { kPerFileOption = 512, kKeynessOption, kKeynessMinOption };

// Takes one of these options; throws std::invalid_argument with the message
// for a value that is no number.
void TakeComparisonOption(int option, const std::string& value, ComparisonOptions& into);

// What is wrong with asking for these in `format`, or nothing.
std::optional<std::string> ComparisonMisuse(const ComparisonOptions& comparison, ListFormat format);

// What the run is given besides.
struct ComparisonRun {
  CountOptions options;
  ListLimits limits;
  ListFormat format = ListFormat::Tsv;
  TextEncoding encoding;
  std::vector<std::string> inputs;
  std::optional<std::string> output;
  unsigned jobs = 1;
  bool quiet = false;
  bool lemmas = false;
  const LemmaList* lemmaList = nullptr;
  WordForms* dictionaries = nullptr;
};

// The inputs with each folder opened into its files; a file of a folder
// that cannot be read is named on standard error and `failed` is set, one
// that is not text is named too unless `quiet`.
std::vector<std::string> InputFiles(const std::vector<std::string>& inputs, unsigned jobs, bool quiet, bool& failed,
                                    std::vector<std::string>* names = nullptr);

// Writes the list by file or the keywords; the exit status: 0, or 1 when a
// file of a folder could not be read (the others counted all the same).
int RunComparison(const ComparisonOptions& comparison, const ComparisonRun& run);
