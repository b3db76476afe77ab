// Options that apply at once: the last count's words are kept, under both
// alphabets and without length limits, so that a change of the language, a
// limit or the order makes its list again without reading the text again.
// A long list is made off the window's thread, driven by a watcher; a newer
// change replaces one still being made. The alphabetical order of a long
// count's words is made once, as soon as they are kept: every list by
// alphabet or by count is then a pass over it.
#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "count/limits.h"
#include "count/textio.h"
#include "count/wordforms.h"
#include "ui/FileColumns.h"
#include "ui/GroupedForms.h"

class Relister : public QObject {
  Q_OBJECT

 public:
  // Lists of up to this many distinct words are made again at once.
  static constexpr std::size_t kRelistedAtOnce = 50000;
  // The options a kept count is counted with.
  static constexpr CountOptions kEveryWord{.Lang = lnBoth, .Min = 0, .Max = 0, .Repeat = 0, .Sort = soNone};

  explicit Relister(QObject* parent);
  ~Relister() override;

  // Keeps a new count's words in place of the last's, with its files'
  // columns when several files were counted and its word forms where they
  // were grouped for its list; a list still being made of the last's is
  // stopped and dropped.
  void Keep(std::shared_ptr<const CountedText> counted, FileColumns columns = {}, KeptForms forms = {});
  void Forget();
  bool Kept() const { return counted_ != nullptr; }
  const std::shared_ptr<const CountedText>& KeptCount() const { return counted_; }
  // Makes the kept words' list for `options`; Relisted() says when it is ready.
  // Word forms are grouped off the window's thread, whatever the list's
  // length, and only when the letters, ё or the lemma list changed.
  void Relist(const CountOptions& options);
  void SetGrouping(WordGrouping grouping) { grouping_ = std::move(grouping); }
  const WordGrouping& Grouping() const { return grouping_; }
  // The stop words left out of every list; none, or an empty set, for none.
  void SetStopWords(std::shared_ptr<const StopWords> stopWords) { stopWords_ = std::move(stopWords); }
  const std::shared_ptr<const StopWords>& StopWordsLeftOut() const { return stopWords_; }
  CountReport TakeReport() { return std::move(report_); }
  // The files' columns for the words of the report made last.
  const FileColumns& ListedColumns() const { return listedColumns_; }

 signals:
  void Relisted();
  // No list could be made for the options asked, for the reason given; the
  // list shown stays as it was.
  void Failed(const QString& reason);

 private:
  using Entries = std::shared_ptr<const std::vector<std::uint32_t>>;
  // A list made off the window's thread, with the files' columns and the
  // word forms it grouped or used.
  struct Relisting {
    CountReport report;
    FileColumns columns;
    KeptForms forms;
    std::string error;  // why no list was made (the program's lemma lists missing, say); empty when it was
  };

  void TakeResult();
  void Start(const CountOptions& options);
  void StopAlphabet();
  void StopListing();

  std::shared_ptr<const CountedText> counted_;
  // The kept words' entries in alphabetical order, being made or made (none if stopped).
  QFuture<Entries> alphabet_;
  std::shared_ptr<CountProgress> alphabetProgress_;
  std::shared_ptr<const CountedText> listing_;  // the words the list being made is of
  std::shared_ptr<CountProgress> listingProgress_;  // stops it when its words are no longer kept
  std::optional<CountOptions> wanted_;  // the latest options asked for while a list was being made
  // The list made behind a pointer: a future's result is handed over as a
  // copy. None for one stopped.
  QFutureWatcher<std::shared_ptr<Relisting>> watcher_;
  CountReport report_;
  FileColumns keptColumns_;
  FileColumns listedColumns_;
  KeptForms forms_;  // of the kept words
  WordGrouping grouping_;
  std::shared_ptr<const StopWords> stopWords_;
};

// The report of a count kept under Relister::kEveryWord, for `options`;
// `alphabetical`, where given, are its entries in alphabetical order. Word
// forms are grouped as GroupedReport groups them, kept in `forms` where
// given. Throws CountCancelled when `progress` asks to stop.
CountReport RelistedReport(const CountedText& counted, const CountOptions& options, const WordGrouping& grouping = {},
                           const std::vector<std::uint32_t>* alphabetical = nullptr,
                           const StopWords* stopWords = nullptr, KeptForms* forms = nullptr,
                           const CountProgress* progress = nullptr);
