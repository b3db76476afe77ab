#include "ui/CountJob.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QTimer>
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
  KeepsTheKeyboard(QProgressDialog& dialog) : dialog_(dialog) { qApp->installEventFilter(this); }
  ~KeepsTheKeyboard() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      dialog_.cancel();
      return true;
    }
    if (event->type() == QEvent::WindowActivate && watched != &dialog_ && dialog_.isVisible()) {
      QTimer::singleShot(0, &dialog_, [this] { dialog_.activateWindow(); });
    }
    return false;
  }

 private:
  QProgressDialog& dialog_;
};

}  // namespace

CountJob::CountJob(QWidget* window) : QObject(window), window_(window) {}

CountJob::~CountJob() { Cancel(); }

CountJob::Outcome CountJob::Run(const QString& what, Work work, std::chrono::milliseconds waited) {
  progress_.read = 0;
  progress_.size = 0;
  progress_.cancel = false;

  QProgressDialog dialog(what, QStringLiteral("Отмена"), 0, kSteps, window_);
  dialog.setWindowTitle(QStringLiteral("Подсчёт слов — ") + what);
  const KeepsTheKeyboard keyboard(dialog);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(std::numeric_limits<int>::max());  // shown by the timer below instead
  QTimer::singleShot(std::max<int>(0, kShowAfterMs - static_cast<int>(waited.count())), &dialog, &QProgressDialog::show);
  dialog.setAutoReset(false);
  dialog.setAutoClose(false);
  dialog.setMinimumWidth(360);
  connect(&dialog, &QProgressDialog::canceled, this, [this] { progress_.cancel = true; });

  QTimer update;
  connect(&update, &QTimer::timeout, &dialog, [this, &dialog] {
    const std::uint64_t size = progress_.size, read = progress_.read;
    if (size == 0) {
      dialog.setRange(0, 0);  // a stream: a busy indicator
    } else {
      dialog.setRange(0, kSteps);
      dialog.setValue(static_cast<int>(std::min<std::uint64_t>(read, size) * kSteps / size));
    }
  });
  update.start(kUpdateEveryMs);

  QEventLoop loop;
  Outcome outcome;
  std::exception_ptr error;
  worker_ = std::thread([&] {
    try {
      outcome.report = work(progress_);
    } catch (const CountCancelled&) {
      outcome.cancelled = true;
    } catch (...) {
      error = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  if (worker_.joinable()) worker_.join();
  if (progress_.cancel) outcome.cancelled = true;
  if (error && !outcome.cancelled) std::rethrow_exception(error);
  return outcome;
}

void CountJob::Cancel() {
  progress_.cancel = true;
  if (worker_.joinable()) worker_.join();
}
