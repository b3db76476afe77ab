/*
 * Groups the word forms once for each language, ё setting, dictionaries and list, keeps the
 * grouping in `kept`, then builds the report from it with the length limits applied, so later
 * calls that change only limits, order or least count skip the grouping.
 */
#include "ui/GroupedForms.h"

#include "platform/threads.h"

std::optional<CountReport> GroupedReport(const CountedText& counted, const CountOptions& options,
                                         const WordGrouping& grouping, KeptForms& kept,
                                         const CountProgress* progress) {
  if (!kept.Serves(options, grouping)) {
    // Grouped before the length limits, which apply to the lemmas.
    CountOptions unlimited = options;
    // Zero lifts both length limits for the grouping.
    unlimited.Min = unlimited.Max = 0;
    try {
      GroupedWords grouped = GroupWordForms(WordTally::Relisted(counted.tally, unlimited), unlimited,
                                            *grouping.dictionaries, grouping.list.get(), ProcessorCount(), progress);
      kept = {options.Lang, options.YoAsE, grouping, std::make_shared<const GroupedWords>(std::move(grouped))};
    } catch (const DictionaryError&) {
      // `kept` is left as it was.
      return std::nullopt;
    }
  }
  CountReport report = MakeReport(WordTally::Limited(kept.words->tally, options), options, progress);
  // The aliasing constructor points at the kept forms and keeps the whole GroupedWords alive as
  // long as the report holds it.
  report.Forms = std::shared_ptr<const LemmaForms>(kept.words, &kept.words->forms);  // shared, not copied
  report.Encoding = counted.read.report;
  return report;
}
