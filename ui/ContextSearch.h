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
#include <vector>

#include "count/concordance.h"
#include "count/progress.h"
#include "encoding/decode.h"

class QProgressDialog;
class QWidget;

struct ExpandedInputs;

// A file counted, to be read again in the encoding it was read in.
struct CountedFile {
  std::string path;
  TextEncoding encoding;
  QString name;  // as the concordance's «Файл» shows it
};

// The text a count read, to be read again: files in turn, each in the
// encoding it was read in, or the clipboard's text as it was counted.
struct CountedSource {
  // Shared, not copied into each window; a folder's files are filled in by
  // the count's thread, and read once the count is done.
  std::shared_ptr<const std::vector<CountedFile>> files;
  std::shared_ptr<const std::string> text;  // the pasted text, in UTF-8
  QString name;                             // the file's name, «Файлов: 3», or «Буфер обмена»

  bool Kept() const { return text || !Files().empty(); }
  const std::vector<CountedFile>& Files() const;
  bool SeveralFiles() const { return Files().size() > 1; }
  // The one file counted; empty for several, or for the clipboard.
  std::string Path() const { return Files().size() == 1 ? Files().front().path : std::string(); }
};

// The source of one file counted.
CountedSource OneCountedFile(std::string path, TextEncoding encoding, QString name);
// The files a count of several files or folders read, named as the
// concordance shows them: a file given by its name alone, one of a folder
// from the folder on ("notes/a.txt").
std::vector<CountedFile> CountedFilesOf(const ExpandedInputs& inputs);

// The texts as the count read them, each file's apart (so that no phrase
// runs from one into the next), or the pasted text, decoded, held by them.
std::vector<Text> CountedTexts(const CountedSource& source);

// What a concordance's lines are cut from as they are shown, when it is the
// pasted text; none for files, which the search opens as it reads them.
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
