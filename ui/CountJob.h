// A count run off the window's thread. The window goes on painting; when the
// count lasts more than 0.3 s a progress dialog shows what is counted
// and how much of it is read, with «Отмена» (or Escape) to stop it.
#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "count/progress.h"
#include "count/report.h"

class QWidget;

class CountJob : public QObject {
  Q_OBJECT

 public:
  using Work = std::function<std::optional<CountReport>(CountProgress&)>;

  struct Outcome {
    bool cancelled = false;
    std::optional<CountReport> report;  // none for an empty text
  };

  explicit CountJob(QWidget* window);
  ~CountJob() override;

  // Runs `work` on a thread of its own and returns its outcome, serving the
  // event loop meanwhile. `what` names the text in the progress dialog, which
  // shows 0.3 s after the command began: `waited` is how long ago
  // that was (a paste reads the clipboard first). An error the work throws
  // is thrown here.
  Outcome Run(const QString& what, Work work, std::chrono::milliseconds waited = {});
  bool Running() const { return worker_.joinable(); }
  // Stops a running count and waits for its thread to end.
  void Cancel();

 private:
  QWidget* window_;
  CountProgress progress_;
  std::thread worker_;
};
