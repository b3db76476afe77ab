// A concordance's search off the window's thread: the text read again for
// the words sought, the lines handed to the window as they are found. When
// it lasts more than half a second a progress dialog shows how much is read,
// with «Отмена» (or Escape) to stop it.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <string>

#include "count/concordance.h"
#include "count/progress.h"
#include "encoding/decode.h"

class QProgressDialog;
class QWidget;

// The text a count read, to be read again: a file in the encoding it was
// read in, or the clipboard's text as it was counted.
struct CountedSource {
  std::string path;
  TextEncoding encoding;
  std::shared_ptr<const std::string> text;  // the pasted text, in UTF-8
  QString name;                             // the file's name, or «Буфер обмена»

  bool Kept() const { return text || !path.empty(); }
};

// What a concordance's lines are cut from as they are shown: the pasted
// text, or the file, kept open; none where the file cannot be read again (a
// FIFO), and the lines then hold the bytes of their contexts.
std::shared_ptr<const ContextBytes> BytesToCutFrom(const CountedSource& source);

class ContextSearch : public QObject {
  Q_OBJECT

 public:
  explicit ContextSearch(QWidget* window);
  ~ContextSearch() override;

  // Starts a search in place of one running: `found` takes each batch of
  // lines, then `done` whether the user stopped it and the error that ended
  // it (empty when none). A search replaced or cancelled by a call makes no call.
  using Done = std::function<void(bool stopped, const QString& error)>;
  void Start(const CountedSource& source, const SoughtWords& sought, const CountOptions& options, std::size_t width,
             std::function<void(ContextLines&&)> found, Done done);
  void Cancel();
  bool Running() const { return running_; }

 private:
  // A batch of lines behind a pointer, so that the window moves them out of
  // the future's store rather than copying them.
  using Batch = std::shared_ptr<ContextLines>;

  void BatchesReady(int begin, int end);
  void Finished();
  void CloseDialog();

  QWidget* window_;
  QThreadPool pool_;  // a thread of its own: never queued behind other background work
  std::shared_ptr<CountProgress> progress_;
  QFutureWatcher<Batch> watcher_;
  std::shared_ptr<QString> error_;  // what ended the search, written on its thread before it finishes
  bool running_ = false;
  QProgressDialog* dialog_ = nullptr;
  std::function<void(ContextLines&&)> found_;
  Done done_;
};
