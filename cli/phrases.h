// The counter's phrase options: --ngrams, --collocates and what goes with
// them, parsed and run apart from the word list's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "count/collocates.h"
#include "count/formats.h"
#include "count/limits.h"
#include "count/options.h"
#include "count/textio.h"
#include "count/wordforms.h"

// getopt's codes for the options, past those of the word list.
enum PhraseOption : int { kNgramsOption = 544, kCollocatesOption, kSpanOption, kCollocatesMinOption };

struct PhraseArguments {
  int ngrams = 0;  // 0: words, not n-grams
  std::optional<std::string> collocates;  // the word, as typed
  std::optional<CollocateSpan> span;
  std::optional<std::uint64_t> collocatesMin;
  std::optional<CollocateOrder> order;  // --sort=mi|t|g2

  bool Any() const { return ngrams > 0 || collocates.has_value(); }
};

// Takes one of the options above, or --sort's value when it names a
// measure; returns what is wrong with it, empty when nothing is.
std::string ParsePhraseOption(int code, const std::string& value, PhraseArguments& phrases);
// What is wrong with the phrase options taken together; empty when nothing.
std::string CheckPhraseOptions(const PhraseArguments& phrases, bool contexts);

struct PhraseRequest {
  PhraseArguments phrases;
  CountOptions options;
  ListLimits limits;
  ListFormat format = ListFormat::Text;
  std::optional<ReportEncoding> reportEncoding;
  TextEncoding encoding;
  std::vector<std::string> inputs;
  CountProgress* progress = nullptr;
  unsigned jobs = 1;  // two or more: words found on one thread, phrases counted on another
  // Given, the words are taken to their lemmas as the word list's --lemmas
  // takes them; `lemmaList` is the user's own list, if any.
  WordForms* dictionaries = nullptr;
  const LemmaList* lemmaList = nullptr;
};

struct PhraseList {
  std::string out;      // the list, formatted
  std::string summary;  // empty for an empty text
};

// The n-grams' or collocates' list of the inputs. `read` is told what
// reading found. Throws FileError for a file that cannot be read,
// std::invalid_argument for a collocate that is not one word, and
// DictionaryError for a dictionary that cannot be used.
PhraseList ListPhrases(const PhraseRequest& request, const std::function<void(const TextRead&)>& read);
