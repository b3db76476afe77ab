/*
 * Runs one count at a time on the job's single-thread pool and learns of its end through a future
 * watcher. A timer polls a shared CountProgress to feed the progress dialog. Start creates the
 * progress and the dialog and runs the work. The dialog's cancel, or Escape caught anywhere, sets
 * the shared cancel flag that the work checks. Done or Cancel tears the dialog down, and
 * TakeOutcome then hands the result over once.
 */
#include "ui/CountJob.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent>
#include <algorithm>
#include <limits>

namespace {

// Shown so that it is on the screen within half a second of the command.
constexpr int kShowAfterMs = 300;
constexpr int kUpdateEveryMs = 50;
constexpr int kSteps = 1000;

// While a count runs, Escape anywhere in the program stops it, and the
// progress dialog takes the keyboard back from a main window clicked meanwhile.
class KeepsTheKeyboard : public QObject {
 public:
  // The filter sees every event of every object in the application for as long as this object
  // lives.
  explicit KeepsTheKeyboard(QProgressDialog& dialog) : dialog_(dialog) { qApp->installEventFilter(this); }
  ~KeepsTheKeyboard() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      dialog_.cancel();
      // Escape is swallowed so that no other window also acts on it.
      return true;
    }
    if (event->type() == QEvent::WindowActivate && watched != &dialog_ && dialog_.isVisible()) {
      // Deferred to the event loop so that the dialog is reactivated after the other window's
      // activation has completed.
      QTimer::singleShot(0, &dialog_, [this] { dialog_.activateWindow(); });
    }
    return false;
  }

 private:
  QProgressDialog& dialog_;
};

}  // namespace

CountJob::CountJob(QWidget* window) : QObject(window), window_(window) {
  pool_.setMaxThreadCount(1);
  connect(&watcher_, &QFutureWatcher<std::shared_ptr<Outcome>>::finished, this, &CountJob::Done);
}

CountJob::~CountJob() { Cancel(); }

void CountJob::Start(const QString& what, Work work, std::chrono::milliseconds waited) {
  if (running_) return;
  running_ = true;
  progress_ = std::make_shared<CountProgress>();

  dialog_ = new QProgressDialog(what, QStringLiteral("Отмена"), 0, kSteps, window_);
  dialog_->setWindowTitle(QStringLiteral("Подсчёт слов — ") + what);
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(std::numeric_limits<int>::max());  // shown by the timer below instead
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
  dialog_->setMinimumWidth(360);
  connect(dialog_, &QProgressDialog::canceled, this, [progress = progress_] { progress->cancel = true; });
  keyboard_ = std::make_unique<KeepsTheKeyboard>(*dialog_);
  // Shown 300 ms after the command: if 120 ms were already spent, the timer waits 180 ms; if 400
  // ms were spent, it waits 0 and shows at once.
  QTimer::singleShot(std::max<int>(0, kShowAfterMs - static_cast<int>(waited.count())), dialog_, &QProgressDialog::show);
  auto* update = new QTimer(dialog_);
  connect(update, &QTimer::timeout, this, &CountJob::ShowProgress);
  update->start(kUpdateEveryMs);

  watcher_.setFuture(QtConcurrent::run(&pool_, [work = std::move(work), progress = progress_] {
    auto outcome = std::make_shared<Outcome>();
    try {
      outcome->report = work(*progress);
    } catch (const CountCancelled&) {
      outcome->cancelled = true;
    } catch (...) {
      outcome->error = std::current_exception();
    }
    // A cancel that came while the work still returned a report marks the outcome cancelled all
    // the same.
    if (progress->cancel) outcome->cancelled = true;
    return outcome;
  }));
}

void CountJob::ShowProgress() {
  const std::uint64_t size = progress_->size, read = progress_->read;
  if (size == 0) {
    dialog_->setRange(0, 0);  // a stream: a busy indicator
  } else {
    dialog_->setRange(0, kSteps);
    // Reading 250 of 1000 bytes gives 250 of 1000 steps. Anything read past the size is clamped to
    // full.
    dialog_->setValue(static_cast<int>(std::min<std::uint64_t>(read, size) * kSteps / size));
  }
}

void CountJob::Done() {
  if (!running_) return;  // cancelled: its outcome is dropped
  CloseDialog();
  emit Finished();
}

void CountJob::CloseDialog() {
  // The filter goes first because it holds a reference to the dialog. Deleting the dialog also
  // deletes its update timer.
  keyboard_.reset();
  delete dialog_;
  dialog_ = nullptr;
  running_ = false;
}

CountJob::Outcome CountJob::TakeOutcome() {
  // Empty while a count runs, before any count, and on a second call, because takeResult removes
  // the one result.
  if (running_ || !watcher_.future().isValid() || watcher_.future().resultCount() == 0) return {};
  std::shared_ptr<Outcome> outcome = watcher_.future().takeResult();
  return outcome ? std::move(*outcome) : Outcome{};
}

void CountJob::Cancel() {
  if (!running_) return;
  progress_->cancel = true;
  // Blocks the window's thread until the work next checks the flag and returns. The finished
  // signal that follows finds running_ cleared and is ignored.
  watcher_.waitForFinished();
  CloseDialog();
}
