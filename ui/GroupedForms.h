// Word forms grouped for the window's kept count, and kept: a change of a
// length limit, the order or the least count lists the lemmas again from
// them, without grouping a million distinct words again.
#pragma once

#include <memory>
#include <optional>

#include "count/counted.h"
#include "count/progress.h"
#include "count/report.h"
#include "count/wordforms.h"

// How word forms are grouped when the options ask: the dictionaries, whose
// lookups are kept while the program runs, and the user's own list.
struct WordGrouping {
  std::shared_ptr<WordForms> dictionaries;
  std::shared_ptr<const LemmaList> list;
};

// The words of one count grouped without length limits, and what they were
// grouped under: the letters, ё taken for е or not, the dictionaries and list.
struct KeptForms {
  int lang = lnBoth;
  bool yoAsE = false;
  WordGrouping grouping;
  std::shared_ptr<const GroupedWords> words;  // none until grouped

  bool Serves(const CountOptions& options, const WordGrouping& asked) const {
    return words && lang == options.Lang && yoAsE == options.YoAsE && grouping.dictionaries == asked.dictionaries &&
           grouping.list == asked.list;
  }
};

// The report of a count kept under Relister::kEveryWord with its word forms
// grouped for `options`: from `kept` where it serves them, else grouped and
// kept there. None where a dictionary cannot be used (the dictionaries tell
// why). Throws CountCancelled when `progress` asks to stop.
std::optional<CountReport> GroupedReport(const CountedText& counted, const CountOptions& options,
                                         const WordGrouping& grouping, KeptForms& kept,
                                         const CountProgress* progress = nullptr);
