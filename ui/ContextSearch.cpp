#include "ui/ContextSearch.h"

#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent>
#include <algorithm>
#include <limits>

#include "count/filecontexts.h"
#include "count/inputs.h"
#include "count/textio.h"
#include "platform/syscalls.h"

namespace {

constexpr int kShowAfterMs = 500;
constexpr int kSteps = 1000;
constexpr std::size_t kPieceSize = 1 << 20;  // a held text is read in pieces, so that lines come as they are found
// Of a folder's thousands of files searched, so many are kept open to cut
// their lines from; the others are opened again when their lines are shown.
constexpr std::size_t kFilesKeptOpen = 64;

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

// Files read in turn, `progress` following them all: their sizes are summed
// first, so that the bar moves on through the files rather than filling
// with each.
FileReader FollowedReading(const std::vector<SearchedFile>& files, CountProgress& progress) {
  auto sizes = std::make_shared<std::vector<std::uint64_t>>();
  for (const SearchedFile& file : files) {
    std::uint64_t size = 0;
    try {
      const PathStatus status = StatusOf(file.path, true);
      if (status.kind == PathStatus::File) size = status.size;
    } catch (const std::system_error&) {
    }
    sizes->push_back(size);
    progress.size += size;
  }
  // Each file is read once, in turn; reading it adds its size again.
  return [sizes, next = std::make_shared<std::size_t>(0), &progress](const SearchedFile& file) -> WrittenText {
    const std::uint64_t summed = *next < sizes->size() ? (*sizes)[(*next)++] : 0;
    WrittenText text = WrittenInputText(file.path, file.encoding, &progress);
    return [text = std::move(text), summed, &progress](const WrittenPieceSink& sink) {
      progress.size -= summed;
      return text(sink);
    };
  };
}

}  // namespace

const std::vector<CountedFile>& CountedSource::Files() const {
  static const std::vector<CountedFile> kNone;
  return files ? *files : kNone;
}

CountedSource OneCountedFile(std::string path, TextEncoding encoding, QString name) {
  auto files = std::make_shared<std::vector<CountedFile>>();
  files->push_back({std::move(path), std::move(encoding), name});
  return {.files = std::move(files), .text = nullptr, .name = std::move(name)};
}

std::vector<CountedFile> CountedFilesOf(const ExpandedInputs& inputs) {
  std::vector<CountedFile> files;
  for (const InputFile& file : inputs.files) {
    const QString name = file.name == file.path ? QFileInfo(QString::fromStdString(file.path)).fileName()
                                                : QString::fromStdString(file.name);
    files.push_back({file.path, {}, name});
  }
  return files;
}

std::vector<Text> CountedTexts(const CountedSource& source) {
  if (source.text) {
    // The decoded text lives as long as the Text does.
    auto decoded = std::make_shared<const std::string>(DecodeText(*source.text, {TextEncoding::Utf8, {}}));
    return {[decoded](const PieceSink& sink) { return MemoryText(*decoded)(sink); }};
  }
  std::vector<Text> texts;
  for (const CountedFile& file : source.Files()) texts.push_back(InputText(file.path, file.encoding));
  return texts;
}

std::shared_ptr<const ContextBytes> BytesToCutFrom(const CountedSource& source) {
  if (source.text) return std::make_shared<SharedBytes>(source.text);
  return nullptr;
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
    const auto found = [&](ContextLines&& lines) {
      progress->Check();
      promise.addResult(std::make_shared<ContextLines>(std::move(lines)));
    };
    try {
      if (source.text) {
        FindContexts(HeldText(source.text, *progress), sought, options, width, found);
      } else {
        std::vector<SearchedFile> files;
        for (const CountedFile& file : source.Files()) files.push_back({file.path, file.encoding});
        // One file fails the search; of several, those that cannot be read are told of together.
        const bool several = files.size() > 1;
        QStringList unreadable;
        FindContextsInFiles(
            files, FollowedReading(files, *progress), sought, options, width,
            std::make_shared<OpenFiles>(kFilesKeptOpen), found, [&](const FileError& failed) {
              if (!several) throw failed;
              unreadable << QString::fromUtf8(failed.what());
            });
        *error = unreadable.join(QLatin1Char('\n'));
      }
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
