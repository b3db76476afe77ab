// Word forms counted as one word: each word under its dictionary form (its
// lemma), by Hunspell's stemming with the Russian dictionary, by WordNet for
// English, by the lists that come with the program, or by a list of the
// user's own.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "count/options.h"
#include "count/progress.h"
#include "count/report.h"
#include "count/tally.h"
#include "platform/threads.h"

class LemmaCache;
class WordNet;

// A user's lemma list: lines "lemma -> form, form, …" in UTF-8, as word-list
// tools keep them; blank lines and lines starting with # are skipped. Each
// form (and the lemma itself) is taken to the lemma, all in small letters.
struct LemmaList {
  std::unordered_map<std::string, std::string> lemmaOf;
};

// Reads a lemma list. Throws FileError: "Cannot open file <name>", "Cannot
// read file <name>" with the system's reason, or with the line that is no
// "lemma -> forms" line. A file that is not a regular file (a FIFO, a
// device) is refused rather than waited on.
LemmaList ReadLemmaList(const std::string& path);

// A dictionary that is there but cannot be used: no regular file, in an
// encoding other than UTF-8, or knowing none of the commonest words of its
// language (empty, damaged, or short of memory when it was loaded). Its
// message names the file and the package to install again.
class DictionaryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The dictionaries, loaded when first asked, and what they said of each word
// asked, kept while the program runs. Safe to share between threads.
class WordForms {
 public:
  // The dictionaries are looked for in the folders of DICPATH, as Hunspell's
  // own tools look, or in /usr/share/hunspell; WordNet in WNSEARCHDIR, as
  // its own tools look, or in /usr/share/wordnet.
  WordForms();
  // What they said is kept in LemmaCache::DefaultPath() for later runs.
  // In these folders instead, kept in `cachePath` (none: not kept), the
  // program's own lists in `programLists` (none: beside the program).
  explicit WordForms(std::vector<std::string> folders, std::string wordnetFolder = "/usr/share/wordnet",
                     std::string cachePath = {}, std::string programLists = {});
  ~WordForms();
  WordForms(const WordForms&) = delete;
  WordForms& operator=(const WordForms&) = delete;

  // Why words of the letters of `lang` cannot be grouped here: the packages
  // of the dictionaries missing ("hunspell-ru wordnet-base"), or nothing
  // for Russian in a build without Hunspell. None when they can.
  std::optional<std::string> Missing(int lang) const;
  // The message of a dictionary of `lang` found unusable when it was loaded
  // (LookUp then throws DictionaryError); none while none was.
  std::optional<std::string> Broken(int lang) const;

  // Starts loading the dictionaries of `lang` on a thread of its own, so
  // that they are ready when the words of a count are looked up.
  void Prepare(int lang);
  // The dictionary forms the dictionaries give each word (small Windows-1251
  // letters) not asked before, on up to `threads` threads: one for every
  // kWordsPerThread words, as each loads dictionaries of its own. Throws
  // CountCancelled, keeping none of the words, when `progress` asks to stop.
  void LookUp(const std::vector<std::string>& words, unsigned threads, const CountProgress* progress = nullptr);
  static constexpr std::size_t kWordsPerThread = 100000;
  // What they gave `word`, in small letters, once looked up; empty for a
  // word they do not know. English ones come likeliest first.
  const std::vector<std::string>& Lemmas(const std::string& word) const;
  // The lemma lists that come with the program, read when first asked.
  const LemmaList& ProgramList();

  struct Speller;  // one thread's dictionaries
  // Notes why a dictionary, by its name, cannot be used; for Broken().
  void NoteBroken(const std::string& name, const std::string& message);

 private:
  std::optional<std::string> DictionaryPath(const std::string& name) const;
  // WordNet, read when first asked; throws DictionaryError, noted, where it cannot be used.
  const WordNet& LoadedWordNet();
  // What earlier runs found, opened when first asked.
  const LemmaCache& Cache();
  // The words of `asked` the cache holds, taken to lemmas_ and out of `asked`.
  void TakeFromCache(std::vector<const std::string*>& asked);
  std::unique_ptr<Speller> TakeSpeller();
  // The dictionaries Prepare loads, once loaded; under the mutex.
  std::unique_ptr<Speller> TakePrepared();
  void GiveBack(std::unique_ptr<Speller> speller);

  std::vector<std::string> folders_;
  std::string wordnetFolder_;
  std::mutex wordnetMutex_;
  std::unique_ptr<const WordNet> wordnet_;
  std::unique_ptr<const LemmaList> programList_;  // under wordnetMutex_ too
  std::string cachePath_;
  std::string programLists_;
  std::mutex cacheMutex_;
  std::unique_ptr<const LemmaCache> cache_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::vector<std::string>> lemmas_;
  mutable std::mutex brokenMutex_;  // apart: noted while mutex_ may wait for the loading thread
  std::unordered_map<std::string, std::string> broken_;  // by dictionary name: why it cannot be used
  std::vector<std::unique_ptr<Speller>> idle_;  // loaded dictionaries not in use, one set a thread
  std::unique_ptr<Speller> prepared_;
  std::optional<ThreadBeside> preparing_;  // loads prepared_; last, so that it ends first
};

// What the counter says when Missing() gives `packages`.
std::string MissingDictionaryMessage(const std::string& packages);

// The lemma of each of `words` (small letters, counted without length limits,
// `counts` theirs, in the same order): its lemma in `list` when it is there,
// else in the program's lists, else the one the dictionaries give (of
// several, as ChooseLemmas chooses), else the word itself. A lemma written
// with ё and with е is one, written with ё (with е under YoAsE).
std::vector<std::string> LemmaOfEachWord(const WordList& words, const std::vector<std::uint64_t>& counts,
                                         const CountOptions& options, WordForms& dictionaries, const LemmaList* list,
                                         unsigned threads, const CountProgress* progress = nullptr);

// A tally's words grouped by lemma, with the forms of each.
struct GroupedWords {
  WordTally tally;
  LemmaForms forms;
};

// Groups the words of a tally counted without length limits, each under
// LemmaOfEachWord's lemma. The length limits of `options` apply to the lemmas.
// Throws CountCancelled when `progress` asks to stop.
GroupedWords GroupWordForms(const WordTally& words, const CountOptions& options, WordForms& dictionaries,
                            const LemmaList* list, unsigned threads, const CountProgress* progress = nullptr);

// The words of a tally counted without length limits that go under the
// lemma of any of `sought` (small letters, as the list writes them): the
// forms of стол for стол or стола, as the text holds them; each sought word
// itself too.
std::vector<std::string> FormsOfTheirLemmas(const std::vector<std::string>& sought, const WordTally& words,
                                            const CountOptions& options, WordForms& dictionaries,
                                            const LemmaList* list, unsigned threads);

// The report of the words of a text counted without length limits, its word
// forms grouped (its encoding left to the caller).
CountReport LemmaReport(const WordTally& words, const CountOptions& options, WordForms& dictionaries,
                        const LemmaList* list, unsigned threads, const CountProgress* progress = nullptr);
