/*
 * Finds words as they are typed: the typed text becomes a lower-case Windows-1251 pattern, and the
 * ReportModel is told which line indexes match it. Lists of up to kSearchedAtOnce lines are
 * searched at once; longer ones are searched by a QtConcurrent task holding a stop flag shared
 * with this object. When the watcher finishes, TakeResult either shows the result or, if the text
 * changed or the search was stopped, searches again for the latest text. Reset stops the task and
 * waits for it, and must run before the model's lines change.
 */
#include "ui/WordFinder.h"

#include <QtConcurrent/QtConcurrentRun>

#include "count/wordfind.h"
#include "encoding/codepage.h"
#include "ui/ReportModel.h"

// "Ст*" becomes the two code-page letters for "ст" followed by '*'; a character that is not
// exactly one code-page byte makes the whole pattern empty.
std::optional<std::string> FindPattern(const QString& typed) {
  std::string pattern;
  for (const QChar c : typed.toLower()) {
    if (c == u'*' || c == u'?') {
      pattern += static_cast<char>(c.unicode());
      continue;
    }
    const std::string byte = cp1251::FromUtf8(QString(c).toStdString());
    // A character the code page lacks comes back as "?"; no word holds it.
    if (byte.size() != 1 || byte == "?") return std::nullopt;
    pattern += static_cast<char>(cp1251::ToLower(static_cast<unsigned char>(byte[0])));
  }
  return pattern;
}

WordFinder::WordFinder(ReportModel* model, QObject* parent) : QObject(parent), model_(model) {
  connect(&watcher_, &QFutureWatcher<std::vector<std::uint32_t>>::finished, this, &WordFinder::TakeResult);
}

WordFinder::~WordFinder() { Reset(); }

void WordFinder::Reset() {
  if (stop_) *stop_ = true;
  watcher_.waitForFinished();
  typed_.clear();
  found_ = 0;
}

void WordFinder::Find(const QString& typed) {
  typed_ = typed;
  pattern_ = FindPattern(typed);
  if (watcher_.isRunning()) {
    *stop_ = true;  // its result is dropped and the latest text searched when it ends
    return;
  }
  Search();
}

void WordFinder::Search() {
  if (typed_.isEmpty()) {
    // An empty text shows every line, all of them counted as found.
    model_->ShowOnly(std::nullopt);
    found_ = model_->Words().size();
    emit Shown();
    return;
  }
  if (!pattern_) {
    // A pattern that no word can match shows no line.
    model_->ShowOnly(std::vector<std::uint32_t>{});
    found_ = 0;
    emit Shown();
    return;
  }
  const ListedWords& words = model_->Words();
  if (words.size() <= kSearchedAtOnce) {
    std::vector<std::uint32_t> found = FindWords(words, *pattern_);
    found_ = found.size();
    model_->ShowOnly(std::move(found));
    emit Shown();
    return;
  }
  searched_ = typed_;
  stop_ = std::make_shared<std::atomic<bool>>(false);
  // Each search gets a new stop flag; the task reads the model's words by reference, so they must
  // stay unchanged until it ends.
  watcher_.setFuture(QtConcurrent::run(
      [&words, pattern = *pattern_, stop = stop_] { return FindWords(words, pattern, stop.get()); }));
}

void WordFinder::TakeResult() {
  // The result is dropped when the text has changed or the search was stopped.
  if (searched_ != typed_ || *stop_) {
    Search();  // the text changed meanwhile
    return;
  }
  std::vector<std::uint32_t> found = watcher_.result();
  found_ = found.size();
  model_->ShowOnly(std::move(found));
  emit Shown();
}
