/*
 * Lists phrases in the background. List starts a task, or records the request in wanted_ while one
 * runs; Done then starts the latest recorded request before anything is shown. A task counts the
 * source's n-grams only when the kept tally was made for another text, length, language or ё
 * setting; otherwise it lists again from the kept tally. The tally travels back in Made and
 * becomes kept_ on the window's thread, so the next request can reuse it.
 */
#include "ui/PhraseLister.h"

#include <QtConcurrent>
#include <algorithm>

#include "count/phraselemmas.h"
#include "encoding/decode.h"
#include "platform/threads.h"

namespace {

bool SameText(const CountedSource& source, const std::shared_ptr<const std::vector<CountedFile>>& files,
              const std::shared_ptr<const std::string>& text) {
  // A pasted text matches only the same shared string object, not equal contents. Files match by
  // their paths, in order and equal in number, and a kept tally of a paste never matches files.
  if (source.text) return source.text == text;
  if (text || !files) return false;
  const std::vector<CountedFile>& counted = source.Files();
  return std::equal(counted.begin(), counted.end(), files->begin(), files->end(),
                    [](const CountedFile& a, const CountedFile& b) { return a.path == b.path; });
}

// The n-grams of lemmas when asked and the dictionaries can be used, else
// of the words as they are, as the word list falls back (the window greys
// the choice and says why).
CountReport ListedNgrams(const NgramTally& tally, const CountOptions& options, const StopWords& stopWords,
                         const WordGrouping& grouping) {
  if (options.Lemmas && grouping.dictionaries) {
    try {
      return LemmaNgramReport(tally, options, stopWords, *grouping.dictionaries, grouping.list.get(),
                              ProcessorCount());
    } catch (const DictionaryError&) {
      // listed as they are, below
    }
  }
  return NgramReport(tally, options, stopWords);
}

}  // namespace

PhraseLister::PhraseLister(QObject* parent) : QObject(parent) {
  connect(&watcher_, &QFutureWatcher<std::shared_ptr<Made>>::finished, this, &PhraseLister::Done);
}

PhraseLister::~PhraseLister() { watcher_.waitForFinished(); }

void PhraseLister::List(const CountedSource& source, int n, const CountOptions& options,
                        std::shared_ptr<const StopWords> stopWords, WordGrouping grouping) {
  Request request{source, n, options, std::move(stopWords), std::move(grouping)};
  // Only the latest request waits: one already in wanted_ is replaced.
  if (watcher_.isRunning()) {
    wanted_ = std::move(request);
    return;
  }
  Start(std::move(request));
}

void PhraseLister::Forget() { kept_.reset(); }

void PhraseLister::Start(Request request) {
  // The task gets its own copy of the pointer, so a Forget while it runs leaves the tally it lists
  // from in place.
  std::shared_ptr<Kept> kept = kept_;
  const bool reuse = kept && SameText(request.source, kept->files, kept->text) && kept->n == request.n &&
                     kept->lang == request.options.Lang && kept->yoAsE == request.options.YoAsE;
  if (!reuse) kept.reset();
  watcher_.setFuture(QtConcurrent::run([request = std::move(request), kept]() mutable {
    auto made = std::make_shared<Made>();
    try {
      if (!kept) {
        const CountedSource& source = request.source;
        // Each file a text of its own: a phrase never joins one file's end to the next one's start.
        std::optional<CountedNgrams> counted =
            CountNgrams(CountedTexts(source), request.options, request.n, ProcessorCount());
        kept = std::make_shared<Kept>();
        kept->files = source.files;
        kept->text = source.text;
        kept->n = request.n;
        kept->lang = request.options.Lang;
        kept->yoAsE = request.options.YoAsE;
        // When nothing was counted the tally stays null. Then no report is made, and Done shows an
        // empty one.
        if (counted) {
          kept->encoding = counted->read.report;
          kept->tally = std::make_shared<const NgramTally>(std::move(counted->tally));
        }
      }
      made->kept = kept;
      if (kept->tally) {
        static const StopWords kNone;
        // A null stop word set counts as an empty one.
        const StopWords& stop = request.stopWords ? *request.stopWords : kNone;
        made->report = ListedNgrams(*kept->tally, request.options, request.options.YoAsE ? WithEForYo(stop) : stop,
                                    request.grouping);
        made->report->Encoding = kept->encoding;
      }
    } catch (const std::bad_alloc&) {
      made->error = "Out of memory";
    } catch (const std::exception& error) {
      made->error = error.what();
    }
    return made;
  }));
}

void PhraseLister::Done() {
  const std::shared_ptr<Made> made = watcher_.result();
  // Taken even when this list is dropped, so the newer request below can reuse the tally.
  if (made->kept) kept_ = made->kept;
  if (wanted_) {  // a newer list is wanted: this one is not shown
    Request request = std::move(*wanted_);
    wanted_.reset();
    Start(std::move(request));
    return;
  }
  error_ = made->error;
  report_ = made->report ? std::move(*made->report) : CountReport{};
  emit Listed();
}
