// Find as you type: the list shows the words the typed letters find, held
// anywhere in a word, or, with "*" (any run of letters) or "?" (any one), as
// the whole word (see wordfind.h). A long list is searched off the window's
// thread, driven by a watcher; a newer search replaces one still running.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ReportModel;

class WordFinder : public QObject {
  Q_OBJECT

 public:
  // Lists up to this many lines are searched at once, on the window's thread.
  static constexpr std::size_t kSearchedAtOnce = 200000;

  WordFinder(ReportModel* model, QObject* parent);
  ~WordFinder() override;

  // Shows the lines whose word `typed` finds; every line for an empty text.
  void Find(const QString& typed);
  // Stops a search and forgets the text, before the model's lines change.
  void Reset();
  // Whether the model shows the words found for a text (not every line).
  bool Active() const { return !typed_.isEmpty(); }
  bool Searching() const { return watcher_.isRunning(); }
  std::size_t FoundCount() const { return found_; }

 signals:
  // The model now shows what the latest text found.
  void Shown();

 private:
  void Search();
  void TakeResult();

  ReportModel* model_;
  QString typed_;                    // the latest text typed
  QString searched_;                 // the text the running search looks for
  std::optional<std::string> pattern_;  // the latest text in small Windows-1251 letters; none if it holds no letter
  std::shared_ptr<std::atomic<bool>> stop_;
  QFutureWatcher<std::vector<std::uint32_t>> watcher_;
  std::size_t found_ = 0;
};

// A typed text in small Windows-1251 letters, "*" and "?" kept; none when it
// holds a character no word can hold.
std::optional<std::string> FindPattern(const QString& typed);
