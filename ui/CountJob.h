// A count run off the window's thread, driven by a watcher: Start returns at
// once and Finished() says when the count is done. When it lasts more than
// 0.3 s a progress dialog shows what is counted and how much of it is read,
// with «Отмена» (or Escape) to stop it.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "count/progress.h"
#include "count/report.h"

class QProgressDialog;
class QWidget;

class CountJob : public QObject {
  Q_OBJECT

 public:
  using Work = std::function<std::optional<CountReport>(CountProgress&)>;

  struct Outcome {
    bool cancelled = false;
    std::optional<CountReport> report;  // none for an empty text
    std::exception_ptr error;           // what the work threw, other than a cancel
  };

  explicit CountJob(QWidget* window);
  ~CountJob() override;

  // Runs `work` on a thread of the job's own; `what` names the text in the
  // progress dialog, which shows 0.3 s after the command began: `waited` is
  // how long ago that was (a paste reads the clipboard first). Nothing starts
  // while a count runs.
  void Start(const QString& what, Work work, std::chrono::milliseconds waited = {});
  bool Running() const { return running_; }
  // The outcome of the count that has just finished, once.
  Outcome TakeOutcome();
  // Stops a running count and waits for its thread to end; Finished() is not emitted for it.
  void Cancel();

 signals:
  void Finished();

 private:
  void Done();
  void CloseDialog();
  void ShowProgress();

  QWidget* window_;
  QThreadPool pool_;  // a thread of its own: never queued behind other background work
  std::shared_ptr<CountProgress> progress_;
  QFutureWatcher<std::shared_ptr<Outcome>> watcher_;
  QProgressDialog* dialog_ = nullptr;
  std::unique_ptr<QObject> keyboard_;  // while a count runs, Escape anywhere stops it
  bool running_ = false;
};
