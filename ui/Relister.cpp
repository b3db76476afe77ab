/*
 * Makes word lists again from a kept count: at once for small ones, and through a watched task for
 * long ones or grouped forms. Keep replaces the count and, for more than kRelistedAtOnce words,
 * starts a background alphabetical sort that later tasks wait on. Relist runs or queues a list,
 * and TakeResult drops results for a count no longer kept and starts the latest queued options.
 * Cancelling goes through CountProgress flags that each task shares.
 */
#include "ui/Relister.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <optional>

#include "platform/threads.h"

CountReport RelistedReport(const CountedText& counted, const CountOptions& options, const WordGrouping& grouping,
                           const std::vector<std::uint32_t>* alphabetical, const StopWords* stopWords,
                           KeptForms* forms, const CountProgress* progress) {
  // Stop words come out of the finished list, passed through WithEForYo first when YoAsE is set.
  if (stopWords && !stopWords->empty()) {
    CountReport report = RelistedReport(counted, options, grouping, alphabetical, nullptr, forms, progress);
    LimitReport(report, {.stopWords = options.YoAsE ? WithEForYo(*stopWords) : *stopWords, .top = std::nullopt});
    return report;
  }
  if (options.Lemmas && grouping.dictionaries) {
    KeptForms grouped;
    // GroupedReport fills the caller's forms when given, else a local map that is then dropped.
    // With no report, the words are listed as they are, with no progress and no forms.
    if (std::optional<CountReport> report = GroupedReport(counted, options, grouping, forms ? *forms : grouped, progress)) {
      return std::move(*report);
    }
    CountOptions apart = options;  // listed as they are
    apart.Lemmas = false;
    return RelistedReport(counted, apart, grouping, alphabetical);
  }
  // The kept count is made under kEveryWord, so when these options narrow nothing it already is
  // the list and is reported as it is. Otherwise Relisted makes a narrowed tally first.
  const bool everyWord =
      options.Lang != lnRussian && options.Lang != lnEnglish && options.Min <= 0 && options.Max == 0 && !options.YoAsE;
  CountReport report;
  // The alphabetical entries are used only with the unnarrowed tally they were made from.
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
  connect(&watcher_, &QFutureWatcher<std::shared_ptr<Relisting>>::finished, this, &Relister::TakeResult);
}

Relister::~Relister() {
  Forget();
  watcher_.waitForFinished();
  alphabet_.waitForFinished();
}

void Relister::Keep(std::shared_ptr<const CountedText> counted, FileColumns columns, KeptForms forms) {
  StopAlphabet();
  StopListing();
  counted_ = std::move(counted);
  keptColumns_ = std::move(columns);
  forms_ = std::move(forms);
  wanted_.reset();
  if (counted_->tally.Words().size() <= kRelistedAtOnce) return;
  alphabetProgress_ = std::make_shared<CountProgress>();
  alphabet_ = QtConcurrent::run([counted = counted_, progress = alphabetProgress_]() -> Entries {
    try {
      return std::make_shared<const std::vector<std::uint32_t>>(AlphabeticalEntries(counted->tally, progress.get()));
    } catch (const CountCancelled&) {
      // A cancelled sort yields null, which a waiting list reads as no alphabetical order.
      return nullptr;
    }
  });
}

void Relister::Forget() {
  StopAlphabet();
  StopListing();
  counted_.reset();
  keptColumns_ = {};
  forms_ = {};
  wanted_.reset();
}

void Relister::StopListing() {
  // The task holds its own copy of the progress pointer, so the cancel flag still reaches it after
  // this one is dropped.
  if (listingProgress_) listingProgress_->cancel = true;
  listingProgress_.reset();
}

void Relister::StopAlphabet() {
  if (alphabetProgress_) alphabetProgress_->cancel = true;
  alphabetProgress_.reset();
  alphabet_ = {};
}

void Relister::Relist(const CountOptions& options) {
  if (!counted_) return;
  if (watcher_.isRunning()) {
    // Each call overwrites the options kept, so only the latest is made.
    wanted_ = options;  // made once the list under way is done
    return;
  }
  // A small list without lemmas is made on the window's thread, with no alphabetical order and no
  // kept forms.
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
  listingProgress_ = std::make_shared<CountProgress>();
  watcher_.setFuture(QtConcurrent::run([counted = counted_, options, grouping = grouping_, alphabet = alphabet_,
                                        stopWords = stopWords_, forms = forms_, columns = keptColumns_,
                                        progress = listingProgress_]() mutable -> std::shared_ptr<Relisting> {
    try {
      // Waits for the alphabetical order if it is still being made: what is left of it is less than a sort.
      const Entries alphabetical = alphabet.isValid() ? alphabet.result() : nullptr;
      CountReport report =
          RelistedReport(*counted, options, grouping, alphabetical.get(), stopWords.get(), &forms, progress.get());
      // `forms`, filled by grouping, goes back with the list so that TakeResult can keep it.
      return std::make_shared<Relisting>(Relisting{std::move(report), columns.Relisted(options), std::move(forms), {}});
    } catch (const CountCancelled&) {
      return nullptr;
    } catch (const std::exception& error) {
      auto failed = std::make_shared<Relisting>();
      failed->error = error.what();
      return failed;
    }
  }));
}

void Relister::TakeResult() {
  // The result is current only while the count it was made of is still kept; a Keep or Forget
  // since its start makes it stale.
  const bool current = counted_ && listing_ == counted_;
  listing_.reset();
  listingProgress_.reset();
  const std::shared_ptr<Relisting> made = watcher_.result();
  if (current && made && made->error.empty()) forms_ = std::move(made->forms);  // the next list need not group them again
  if (counted_ && wanted_) {
    // Queued options start even after a stale result, as long as a count is kept.
    Start(*std::exchange(wanted_, std::nullopt));
    return;
  }
  if (!current || !made) return;  // of words forgotten meanwhile
  if (!made->error.empty()) {
    emit Failed(QString::fromStdString(made->error));
    return;
  }
  report_ = std::move(made->report);
  listedColumns_ = std::move(made->columns);
  emit Relisted();
}
