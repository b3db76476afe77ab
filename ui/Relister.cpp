#include "ui/Relister.h"

#include <QtConcurrent/QtConcurrentRun>

CountReport RelistedReport(const CountedText& counted, const CountOptions& options) {
  const bool everyWord = options.Lang != lnRussian && options.Lang != lnEnglish && options.Min <= 0 && options.Max == 0;
  CountReport report = everyWord ? MakeReport(counted.tally, options)
                                 : MakeReport(WordTally::Relisted(counted.tally, options), options);
  report.Encoding = counted.encoding;
  return report;
}

Relister::Relister(QObject* parent) : QObject(parent) {
  connect(&watcher_, &QFutureWatcher<CountReport>::finished, this, &Relister::TakeResult);
}

Relister::~Relister() { Forget(); }

void Relister::Keep(std::shared_ptr<const CountedText> counted) {
  Forget();
  counted_ = std::move(counted);
}

void Relister::Forget() {
  watcher_.waitForFinished();
  counted_.reset();
  wanted_.reset();
}

void Relister::Relist(const CountOptions& options) {
  if (!counted_) return;
  if (watcher_.isRunning()) {
    wanted_ = options;  // made once the list under way is done
    return;
  }
  if (counted_->tally.Words().size() <= kRelistedAtOnce) {
    report_ = RelistedReport(*counted_, options);
    emit Relisted();
    return;
  }
  watcher_.setFuture(QtConcurrent::run([counted = counted_, options] { return RelistedReport(*counted, options); }));
}

void Relister::TakeResult() {
  if (!counted_) return;  // forgotten meanwhile
  if (wanted_) {
    const CountOptions options = *std::exchange(wanted_, std::nullopt);
    watcher_.setFuture(QtConcurrent::run([counted = counted_, options] { return RelistedReport(*counted, options); }));
    return;
  }
  report_ = watcher_.result();
  emit Relisted();
}
