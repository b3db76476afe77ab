#include "ui/Relister.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <thread>

CountReport RelistedReport(const CountedText& counted, const CountOptions& options, const WordGrouping& grouping) {
  const bool everyWord =
      options.Lang != lnRussian && options.Lang != lnEnglish && options.Min <= 0 && options.Max == 0 && !options.YoAsE;
  CountReport report;
  if (options.Lemmas && grouping.dictionaries) {
    // Grouped before the length limits, which apply to the lemmas.
    CountOptions unlimited = options;
    unlimited.Min = unlimited.Max = 0;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    report = LemmaReport(WordTally::Relisted(counted.tally, unlimited), options, *grouping.dictionaries,
                         grouping.list.get(), cores);
  } else {
    report = everyWord ? MakeReport(counted.tally, options)
                       : MakeReport(WordTally::Relisted(counted.tally, options), options);
  }
  report.Encoding = counted.read.report;
  return report;
}

Relister::Relister(QObject* parent) : QObject(parent) {
  connect(&watcher_, &QFutureWatcher<std::shared_ptr<CountReport>>::finished, this, &Relister::TakeResult);
}

Relister::~Relister() {
  Forget();
  watcher_.waitForFinished();
}

void Relister::Keep(std::shared_ptr<const CountedText> counted) {
  counted_ = std::move(counted);
  wanted_.reset();
}

void Relister::Forget() {
  counted_.reset();
  wanted_.reset();
}

void Relister::Relist(const CountOptions& options) {
  if (!counted_) return;
  if (watcher_.isRunning()) {
    wanted_ = options;  // made once the list under way is done
    return;
  }
  if (counted_->tally.Words().size() <= kRelistedAtOnce && !options.Lemmas) {
    report_ = RelistedReport(*counted_, options, grouping_);
    emit Relisted();
    return;
  }
  Start(options);
}

void Relister::Start(const CountOptions& options) {
  listing_ = counted_;
  watcher_.setFuture(QtConcurrent::run(
      [counted = counted_, options, grouping = grouping_] {
        return std::make_shared<CountReport>(RelistedReport(*counted, options, grouping));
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
  report_ = std::move(*watcher_.result());
  emit Relisted();
}
