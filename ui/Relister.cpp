#include "ui/Relister.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <optional>

#include "platform/threads.h"

namespace {

// The report with word forms grouped; none where a dictionary cannot be
// used (the dictionaries tell why, for the window to say so).
std::optional<CountReport> GroupedReport(const CountedText& counted, const CountOptions& options,
                                         const WordGrouping& grouping) {
  // Grouped before the length limits, which apply to the lemmas.
  CountOptions unlimited = options;
  unlimited.Min = unlimited.Max = 0;
  try {
    return LemmaReport(WordTally::Relisted(counted.tally, unlimited), options, *grouping.dictionaries,
                       grouping.list.get(), ProcessorCount());
  } catch (const DictionaryError&) {
    return std::nullopt;
  }
}

}  // namespace

CountReport RelistedReport(const CountedText& counted, const CountOptions& options, const WordGrouping& grouping,
                           const std::vector<std::uint32_t>* alphabetical, const StopWords* stopWords) {
  if (stopWords && !stopWords->empty()) {
    CountReport report = RelistedReport(counted, options, grouping, alphabetical);
    LimitReport(report, {.stopWords = options.YoAsE ? WithEForYo(*stopWords) : *stopWords, .top = std::nullopt});
    return report;
  }
  if (options.Lemmas && grouping.dictionaries) {
    if (std::optional<CountReport> grouped = GroupedReport(counted, options, grouping)) {
      grouped->Encoding = counted.read.report;
      return std::move(*grouped);
    }
    CountOptions apart = options;  // listed as they are
    apart.Lemmas = false;
    return RelistedReport(counted, apart, grouping, alphabetical);
  }
  const bool everyWord =
      options.Lang != lnRussian && options.Lang != lnEnglish && options.Min <= 0 && options.Max == 0 && !options.YoAsE;
  CountReport report;
  if (everyWord && alphabetical) {
    report = MakeReport(counted.tally, options, *alphabetical);
  } else {
    report = everyWord ? MakeReport(counted.tally, options)
                       : MakeReport(WordTally::Relisted(counted.tally, options), options);
  }
  report.Encoding = counted.read.report;
  return report;
}

Relister::Relister(QObject* parent) : QObject(parent) {
  connect(&watcher_, &QFutureWatcher<std::shared_ptr<Listed>>::finished, this, &Relister::TakeResult);
}

Relister::~Relister() {
  Forget();
  watcher_.waitForFinished();
  alphabet_.waitForFinished();
}

void Relister::Keep(std::shared_ptr<const CountedText> counted, FileColumns columns) {
  StopAlphabet();
  counted_ = std::move(counted);
  keptColumns_ = std::move(columns);
  wanted_.reset();
  if (counted_->tally.Words().size() <= kRelistedAtOnce) return;
  alphabetProgress_ = std::make_shared<CountProgress>();
  alphabet_ = QtConcurrent::run([counted = counted_, progress = alphabetProgress_]() -> Entries {
    try {
      return std::make_shared<const std::vector<std::uint32_t>>(AlphabeticalEntries(counted->tally, progress.get()));
    } catch (const CountCancelled&) {
      return nullptr;
    }
  });
}

void Relister::Forget() {
  StopAlphabet();
  counted_.reset();
  keptColumns_ = {};
  wanted_.reset();
}

void Relister::StopAlphabet() {
  if (alphabetProgress_) alphabetProgress_->cancel = true;
  alphabetProgress_.reset();
  alphabet_ = {};
}

void Relister::Relist(const CountOptions& options) {
  if (!counted_) return;
  if (watcher_.isRunning()) {
    wanted_ = options;  // made once the list under way is done
    return;
  }
  if (counted_->tally.Words().size() <= kRelistedAtOnce && !options.Lemmas) {
    report_ = RelistedReport(*counted_, options, grouping_, nullptr, stopWords_.get());
    listedColumns_ = keptColumns_.Relisted(options);
    emit Relisted();
    return;
  }
  Start(options);
}

void Relister::Start(const CountOptions& options) {
  listing_ = counted_;
  watcher_.setFuture(QtConcurrent::run(
      [counted = counted_, options, grouping = grouping_, alphabet = alphabet_, stopWords = stopWords_,
       columns = keptColumns_]() mutable {
        // Waits for the alphabetical order if it is still being made: what is left of it is less than a sort.
        const Entries alphabetical = alphabet.isValid() ? alphabet.result() : nullptr;
        return std::make_shared<Listed>(
            Listed{RelistedReport(*counted, options, grouping, alphabetical.get(), stopWords.get()),
                   columns.Relisted(options)});
      }));
}

void Relister::TakeResult() {
  const bool current = counted_ && listing_ == counted_;
  listing_.reset();
  if (counted_ && wanted_) {
    Start(*std::exchange(wanted_, std::nullopt));
    return;
  }
  if (!current) return;  // of words forgotten meanwhile
  Listed listed = std::move(*watcher_.result());
  report_ = std::move(listed.report);
  listedColumns_ = std::move(listed.columns);
  emit Relisted();
}
