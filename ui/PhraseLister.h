// The window's list of phrases (runs of 2 to 5 words) of the last text
// counted, made off the window's thread. The phrases counted are kept, so
// that a change of a limit, the order, the stop words or the grouping of
// word forms lists them again without reading the text; a change of the
// language, of е and ё or of the phrase's length reads it again. A newer request replaces one still running.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <memory>
#include <optional>

#include "count/limits.h"
#include "count/ngrams.h"
#include "ui/ContextSearch.h"
#include "ui/Relister.h"

class PhraseLister : public QObject {
  Q_OBJECT

 public:
  explicit PhraseLister(QObject* parent);
  ~PhraseLister() override;

  // Makes the list of runs of `n` words of `source` for `options`, leaving
  // out those of `stopWords` alone, each word under its lemma when the
  // options ask and `grouping` can (else as it is); Listed() says when it
  // is ready.
  void List(const CountedSource& source, int n, const CountOptions& options,
            std::shared_ptr<const StopWords> stopWords, WordGrouping grouping = {});
  // Forgets the phrases kept: the next list reads its text again.
  void Forget();
  bool Running() const { return watcher_.isRunning(); }
  CountReport TakeReport() { return std::move(report_); }
  // Why the last list could not be made (a file gone, say); empty when it was.
  std::string TakeError() { return std::move(error_); }

 signals:
  void Listed();

 private:
  struct Request {
    CountedSource source;
    int n = 2;
    CountOptions options;
    std::shared_ptr<const StopWords> stopWords;
    WordGrouping grouping;
  };
  // The phrases of a text, as counted, and what they were counted for.
  struct Kept {
    std::shared_ptr<const std::vector<CountedFile>> files;
    std::shared_ptr<const std::string> text;
    int n = 0;
    int lang = 0;
    bool yoAsE = false;
    std::shared_ptr<const NgramTally> tally;
    ReportEncoding encoding = ReportEncoding::Cp1251;
  };
  struct Made {
    std::optional<CountReport> report;
    std::shared_ptr<Kept> kept;
    std::string error;
  };

  void Start(Request request);
  void Done();

  QFutureWatcher<std::shared_ptr<Made>> watcher_;
  std::shared_ptr<Kept> kept_;
  std::optional<Request> wanted_;  // asked for while a list was being made
  CountReport report_;
  std::string error_;
};
