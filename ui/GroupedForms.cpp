#include "ui/GroupedForms.h"

#include "platform/threads.h"

namespace {

// The forms of each listed lemma only: the list asks no others.
LemmaForms FormsListed(const ListedWords& words, const LemmaForms& all) {
  LemmaForms listed;
  listed.reserve(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string lemma(words.Word(i));
    if (const auto found = all.find(lemma); found != all.end()) listed.emplace(std::move(lemma), found->second);
  }
  return listed;
}

}  // namespace

std::optional<CountReport> GroupedReport(const CountedText& counted, const CountOptions& options,
                                         const WordGrouping& grouping, KeptForms& kept,
                                         const CountProgress* progress) {
  if (!kept.Serves(options, grouping)) {
    // Grouped before the length limits, which apply to the lemmas.
    CountOptions unlimited = options;
    unlimited.Min = unlimited.Max = 0;
    try {
      GroupedWords grouped = GroupWordForms(WordTally::Relisted(counted.tally, unlimited), unlimited,
                                            *grouping.dictionaries, grouping.list.get(), ProcessorCount(), progress);
      kept = {options.Lang, options.YoAsE, grouping, std::make_shared<const GroupedWords>(std::move(grouped))};
    } catch (const DictionaryError&) {
      return std::nullopt;
    }
  }
  CountReport report = MakeReport(WordTally::Limited(kept.words->tally, options), options, progress);
  report.Forms = FormsListed(report.Words, kept.words->forms);
  report.Encoding = counted.read.report;
  return report;
}
