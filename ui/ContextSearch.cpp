#include "ui/ContextSearch.h"

#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "count/textio.h"

namespace {

constexpr int kShowAfterMs = 500;
constexpr int kSteps = 1000;
constexpr std::size_t kPieceSize = 1 << 20;  // a held text is read in pieces, so that lines come as they are found

// A held text handed over in pieces, following `progress`.
Text HeldText(std::shared_ptr<const std::string> held, CountProgress& progress) {
  return [held = std::move(held), &progress](const PieceSink& sink) {
    const std::string_view text = std::string_view(*held).substr(0, held->find('\0'));
    progress.size = text.size();
    for (std::size_t at = 0; at < text.size(); at += kPieceSize) {
      progress.Check();
      const std::string_view piece = text.substr(at, kPieceSize);
      sink(piece);
      progress.Add(piece.size());
    }
    return TextRead{};
  };
}

}  // namespace

ContextSearch::ContextSearch(QWidget* window) : QObject(window), window_(window) {}

ContextSearch::~ContextSearch() { Cancel(); }

void ContextSearch::Cancel() {
  progress_.cancel = true;
  if (worker_.joinable()) worker_.join();
  ++search_;  // what the search left on its way is dropped
  running_ = false;
  if (dialog_) dialog_->deleteLater();
  dialog_ = nullptr;
}

void ContextSearch::Start(const CountedSource& source, const SoughtWords& sought, const CountOptions& options,
                          std::size_t width, std::function<void(ContextLines&&)> found, Done done) {
  Cancel();
  progress_.cancel = false;
  progress_.read = 0;
  progress_.size = 0;
  found_ = std::move(found);
  done_ = std::move(done);
  running_ = true;
  const unsigned search = search_;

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
  connect(update, &QTimer::timeout, dialog_, [this, dialog = dialog_] {
    const std::uint64_t size = progress_.size, read = progress_.read;
    if (size == 0) {
      dialog->setRange(0, 0);
    } else {
      dialog->setValue(static_cast<int>(std::min(read, size) * kSteps / size));
    }
  });
  update->start(50);

  worker_ = std::thread([this, search, source, sought, options, width] {
    QString error;
    try {
      const Text text = source.text ? HeldText(source.text, progress_) : FileText(source.path, source.encoding, &progress_);
      FindContexts(text, sought, options, width, [&](ContextLines&& lines) {
        progress_.Check();
        QMetaObject::invokeMethod(this, [this, search, batch = std::make_shared<ContextLines>(std::move(lines))] {
          if (search == search_ && found_) found_(std::move(*batch));
        }, Qt::QueuedConnection);
      });
    } catch (const CountCancelled&) {
      return;
    } catch (const std::bad_alloc&) {
      error = QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    QMetaObject::invokeMethod(this, [this, search, error] { Finished(search, error); }, Qt::QueuedConnection);
  });
}

void ContextSearch::Finished(unsigned search, const QString& error) {
  if (search != search_) return;
  if (worker_.joinable()) worker_.join();
  running_ = false;
  if (dialog_) dialog_->deleteLater();
  dialog_ = nullptr;
  if (done_) done_(false, error);
}
