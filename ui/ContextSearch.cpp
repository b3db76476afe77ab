#include "ui/ContextSearch.h"

#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent>
#include <algorithm>
#include <limits>

#include "count/textio.h"

namespace {

constexpr int kShowAfterMs = 500;
constexpr int kSteps = 1000;
constexpr std::size_t kPieceSize = 1 << 20;  // a held text is read in pieces, so that lines come as they are found

// A held text in UTF-8 handed over in pieces, following `progress`.
WrittenText HeldText(std::shared_ptr<const std::string> held, CountProgress& progress) {
  return [held = std::move(held), &progress](const WrittenPieceSink& sink) {
    const std::string_view text = std::string_view(*held).substr(0, held->find('\0'));
    progress.size = text.size();
    progress.Check();
    const auto read = [&](std::size_t piece) {
      progress.Add(piece);
      progress.Check();
    };
    WrittenMemoryText(text, {TextEncoding::Utf8, {}}, kPieceSize, read)(sink);
    return TextRead{};
  };
}

}  // namespace

std::shared_ptr<const ContextBytes> BytesToCutFrom(const CountedSource& source) {
  if (source.text) return std::make_shared<SharedBytes>(source.text);
  try {
    return std::make_shared<FileBytes>(source.path);
  } catch (const FileError&) {
    return nullptr;  // the search tells why it cannot read the file, if it cannot
  }
}

ContextSearch::ContextSearch(QWidget* window) : QObject(window), window_(window) {
  pool_.setMaxThreadCount(1);
  connect(&watcher_, &QFutureWatcher<Batch>::resultsReadyAt, this, &ContextSearch::BatchesReady);
  connect(&watcher_, &QFutureWatcher<Batch>::finished, this, &ContextSearch::Finished);
}

ContextSearch::~ContextSearch() { Cancel(); }

void ContextSearch::Cancel() {
  if (!running_) return;
  progress_->cancel = true;
  watcher_.waitForFinished();
  running_ = false;  // what the search left on its way is dropped
  CloseDialog();
}

void ContextSearch::CloseDialog() {
  if (dialog_) dialog_->deleteLater();
  dialog_ = nullptr;
}

void ContextSearch::Start(const CountedSource& source, const SoughtWords& sought, const CountOptions& options,
                          std::size_t width, std::function<void(ContextLines&&)> found, Done done) {
  Cancel();
  progress_ = std::make_shared<CountProgress>();
  error_ = std::make_shared<QString>();
  found_ = std::move(found);
  done_ = std::move(done);
  running_ = true;

  dialog_ = new QProgressDialog(source.name, QStringLiteral("Отмена"), 0, kSteps, window_);
  dialog_->setWindowTitle(QStringLiteral("Поиск вхождений — ") + source.name);
  dialog_->setMinimumDuration(std::numeric_limits<int>::max());  // shown by the timer below instead
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
  dialog_->setMinimumWidth(360);
  QTimer::singleShot(kShowAfterMs, dialog_, &QProgressDialog::show);
  // «Отмена», and Escape, which only rejects the dialog.
  const auto stop = [this] {
    if (!running_) return;
    Cancel();
    if (done_) done_(true, {});
  };
  connect(dialog_, &QProgressDialog::canceled, this, stop);
  connect(dialog_, &QDialog::rejected, this, stop);
  auto* update = new QTimer(dialog_);
  connect(update, &QTimer::timeout, dialog_, [progress = progress_, dialog = dialog_] {
    const std::uint64_t size = progress->size, read = progress->read;
    if (size == 0) {
      dialog->setRange(0, 0);
    } else {
      dialog->setValue(static_cast<int>(std::min(read, size) * kSteps / size));
    }
  });
  update->start(50);

  watcher_.setFuture(QtConcurrent::run(&pool_, [source, sought, options, width, progress = progress_,
                                                 error = error_](QPromise<Batch>& promise) {
    try {
      const WrittenText text = source.text ? HeldText(source.text, *progress)
                                           : WrittenInputText(source.path, source.encoding, progress.get());
      FindContexts(text, sought, options, width, [&](ContextLines&& lines) {
        progress->Check();
        promise.addResult(std::make_shared<ContextLines>(std::move(lines)));
      });
    } catch (const CountCancelled&) {
    } catch (const std::bad_alloc&) {
      *error = QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
      *error = QString::fromUtf8(e.what());
    }
  }));
}

void ContextSearch::BatchesReady(int begin, int end) {
  if (!running_) return;
  for (int i = begin; i < end; ++i) {
    const Batch batch = watcher_.resultAt(i);
    if (found_) found_(std::move(*batch));
  }
}

void ContextSearch::Finished() {
  if (!running_) return;  // cancelled: it makes no call
  running_ = false;
  CloseDialog();
  if (done_) done_(false, *error_);
}
