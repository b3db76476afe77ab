/*
 * Finds the lemmas of words so that word forms can be grouped. Words of Latin letters only are
 * asked of WordNet, words of Cyrillic letters only of the Hunspell Russian dictionary, and every
 * answer is kept in a map that only grows and is written to a lemma cache. LookUp is the entry
 * point: it drops words already known, takes what the cache holds, then shares the rest among
 * threads. Each thread uses its own Speller, taken from the one Prepare loads in the background,
 * from the idle pool or made new, and given back after. Dictionaries that cannot be used are noted
 * by name for Broken, and Missing names the packages to install.
 */
#include "count/wordforms.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <exception>

#include "count/textio.h"
#include "encoding/decode.h"
#include "platform/filedescriptor.h"
#include "platform/syscalls.h"
#include "encoding/codepage.h"
#include "count/hunspell.h"
#include "count/lemmacache.h"
#include "count/lemmachoice.h"
#include "count/programlemmas.h"
#include "count/wordnet.h"

namespace {

constexpr const char* kDefaultFolder = "/usr/share/hunspell";

// Each language's dictionary, the Debian package that brings it, and words
// every dictionary of the language knows: one that knows none loaded no words.
struct Dictionary {
  const char* name;
  const char* package;
  const char* commonWords[2];
};
// A dictionary that knows either of these words counts as usable, as Unusable checks.
constexpr Dictionary kRussian{"ru_RU", "hunspell-ru", {"и", "стол"}};
constexpr const char* kWordNetName = "WordNet";  // its name among the broken dictionaries

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Why a dictionary just opened cannot be used; none when it can.
std::optional<std::string> Unusable(HunspellDictionary* opened, const Dictionary& which) {
  if (!opened) return "Hunspell could not load it";
  std::string encoding = opened->Encoding();
  // The encoding is compared in capitals, so "utf-8" is accepted; "KOI8-R" gives "it is in KOI8-R,
  // not in UTF-8".
  std::transform(encoding.begin(), encoding.end(), encoding.begin(), [](unsigned char c) { return std::toupper(c); });
  if (encoding != "UTF-8") return "it is in " + (encoding.empty() ? std::string("no known encoding") : encoding) +
                                  ", not in UTF-8";
  for (const char* word : which.commonWords) {
    if (opened->Knows(word)) return std::nullopt;
  }
  return "it knows no words (empty or damaged)";
}

std::string BrokenMessage(const std::string& base, const Dictionary& which, const std::string& reason) {
  // For example "Cannot use dictionary /usr/share/hunspell/ru_RU.dic: it knows no words (empty or
  // damaged); install it again: sudo apt install --reinstall hunspell-ru".
  return "Cannot use dictionary " + base + ".dic: " + reason + "; install it again: sudo apt install --reinstall " +
         which.package;
}

// The Hunspell dictionaries of the letters of `lang`: English has WordNet instead.
std::vector<Dictionary> DictionariesFor(int lang) {
  // Any language but English, Russian or both, gets the Russian dictionary.
  if (lang == lnEnglish) return {};
  return {kRussian};
}

// True for English and for both languages, so a Russian count never loads WordNet or reports it
// broken.
bool NeedsWordNet(int lang) { return lang != lnRussian; }

std::string Trimmed(std::string_view text) {
  // Only spaces, tabs and CR are trimmed; other bytes, NUL among them, stay.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// A word of a lemma list or a dictionary in small letters, or none when it
// is no single word of the letters of both languages.
std::optional<std::string> SmallWordOf(std::string_view word) {
  static const LetterSet letters = LetterSetFor(lnBoth);
  if (word.empty()) return std::nullopt;
  for (char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    // Each byte is tested in its small form, so capitals pass; a soft hyphen is let through here
    // for AppendSmallWord to handle.
    if (!letters[cp1251::ToLower(byte)] && byte != kSoftHyphen) return std::nullopt;
  }
  std::string small;
  AppendSmallWord(small, word, false);
  // A word that AppendSmallWord leaves empty is refused like one with a foreign byte.
  if (small.empty()) return std::nullopt;
  return small;
}

}  // namespace

namespace {

// A lemma list's bytes: opened without waiting, so that a FIFO or a device
// given for it is refused at once rather than waited on.
std::string LemmaListBytes(const std::string& path) {
  const FileDescriptor file(OpenFile(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) throw FileError("Cannot open file", path, LastSystemError());
  struct stat info {};
  // Only a regular file is read; a directory gets its own reason, anything else a general one, and
  // a read failure carries the system's message in a FileError.
  if (::fstat(file.get(), &info) != 0) throw FileError("Cannot read file", path, LastSystemError());
  if (!S_ISREG(info.st_mode)) {
    throw FileError("Cannot read file", path, S_ISDIR(info.st_mode) ? "Is a directory" : "it is not a regular file");
  }
  try {
    return ReadToEnd(file.get());
  } catch (const std::system_error& error) {
    throw FileError("Cannot read file", path, error);
  }
}

}  // namespace

LemmaList ReadLemmaList(const std::string& path) {
  // The list is always taken as UTF-8 and decoded to Windows-1251, so its words compare with the
  // counted words.
  const std::string text = DecodeText(LemmaListBytes(path), {TextEncoding::Utf8, {}});
  LemmaList list;
  std::size_t lineNumber = 0;
  for (std::size_t from = 0; from < text.size();) {
    // Lines end at each CR or LF; the empty line that CR LF leaves is skipped like any blank line
    // or "#" comment.
    const std::size_t end = std::min(text.find_first_of("\r\n", from), text.size());
    const std::string line = Trimmed(std::string_view(text).substr(from, end - from));
    from = end + 1;
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    const std::size_t arrow = line.find("->");
    const std::optional<std::string> lemma =
        arrow == std::string::npos ? std::nullopt : SmallWordOf(Trimmed(std::string_view(line).substr(0, arrow)));
    // A line with no "->", or whose left side is not one word, stops the whole read with its line
    // number.
    if (!lemma) {
      throw FileError("Cannot read file", path,
                      "line " + std::to_string(lineNumber) + " is no \"lemma -> form, form\" line");
    }
    // The lemma maps to itself, so it is grouped with its forms. For "кот -> кота, коту" the map
    // gets кот, кота and коту, each pointing to кот.
    list.lemmaOf[*lemma] = *lemma;
    std::string_view forms = std::string_view(line).substr(arrow + 2);
    while (!forms.empty()) {
      const std::size_t comma = std::min(forms.find(','), forms.size());
      // Forms that are not one word, such as the empty one between two commas, are skipped
      // silently; a form listed again under another lemma takes the later lemma.
      if (const std::optional<std::string> form = SmallWordOf(Trimmed(forms.substr(0, comma)))) {
        list.lemmaOf[*form] = *lemma;
      }
      // Without a trailing comma, the last form empties `forms` and ends the loop.
      forms.remove_prefix(std::min(comma + 1, forms.size()));
    }
  }
  return list;
}

// The dictionaries of one thread: Hunspell is not to be asked from two
// threads at once. Each is loaded when a word of its language first comes,
// or when prepared.
struct WordForms::Speller {
#if defined(TALLYVANE_HUNSPELL)
  std::unique_ptr<HunspellDictionary> russian;

  // The dictionary, loaded when first asked; throws DictionaryError, and
  // notes why in `forms`, where it cannot be used.
  HunspellDictionary* Loaded(WordForms& forms, const Dictionary& which) {
    // Only the Russian dictionary exists, so `which` supplies only its name and test words; the
    // slot is always `russian`.
    std::unique_ptr<HunspellDictionary>& loaded = russian;
    if (!loaded) {
      const std::optional<std::string> base = forms.DictionaryPath(which.name);
      // With no folder holding both files there is nothing to note or throw, and the word simply
      // gets no lemmas.
      if (!base) return nullptr;
      // Hunspell opens the files itself: a FIFO would keep it waiting for good.
      std::optional<std::string> reason;
      if (!IsRegularFile(*base + ".aff") || !IsRegularFile(*base + ".dic")) {
        reason = "its .aff or .dic is not a regular file";
      } else {
        loaded = HunspellDictionary::Open(*base + ".aff", *base + ".dic");
        reason = Unusable(loaded.get(), which);
      }
      // The slot is reset, so every later word of this Speller tries the load again and fails
      // again with the same message.
      if (reason) {
        loaded.reset();
        const std::string message = BrokenMessage(*base, which, *reason);
        forms.NoteBroken(which.name, message);
        throw DictionaryError(message);
      }
    }
    return loaded.get();
  }
#endif
};

// Hunspell folders come from DICPATH split at ":", empty parts skipped ("a::b:" gives a and b);
// with none, the default folder is used. WordNet's folder comes from WNSEARCHDIR when set and not
// empty.
WordForms::WordForms() {
  cachePath_ = LemmaCache::DefaultPath();
  const char* wordnet = std::getenv("WNSEARCHDIR");
  wordnetFolder_ = wordnet && *wordnet ? wordnet : WordNet::kDefaultFolder;
  const char* path = std::getenv("DICPATH");
  for (std::string_view rest = path ? path : ""; !rest.empty();) {
    const std::size_t colon = std::min(rest.find(':'), rest.size());
    if (colon > 0) folders_.emplace_back(rest.substr(0, colon));
    rest.remove_prefix(std::min(colon + 1, rest.size()));
  }
  if (folders_.empty()) folders_.push_back(kDefaultFolder);
}

WordForms::WordForms(std::vector<std::string> folders, std::string wordnetFolder, std::string cachePath,
                     std::string programLists)
    : folders_(std::move(folders)),
      wordnetFolder_(std::move(wordnetFolder)),
      cachePath_(std::move(cachePath)),
      programLists_(std::move(programLists)) {}

WordForms::~WordForms() = default;

void WordForms::Prepare(int lang) {
  const std::lock_guard lock(mutex_);
  // Nothing is prepared while a preparation runs or once an idle Speller exists: a lookup has
  // already loaded dictionaries.
  if (preparing_ || !idle_.empty()) return;
  // Stopped when the dictionaries are no longer wanted: what is not loaded
  // yet is loaded when a word first asks for it.
  preparing_.emplace([this, lang](std::stop_token stop) {
    // The Speller is made first, so TakePrepared has one even when the work stops early.
    prepared_ = std::make_unique<Speller>();
    ProgramList();
    // With what earlier runs found, the dictionaries are loaded only for a word they did not ask.
    if (!Cache().Empty()) return;
    if (NeedsWordNet(lang) && !stop.stop_requested()) LoadedWordNet();
#if defined(TALLYVANE_HUNSPELL)
    for (const Dictionary& dictionary : DictionariesFor(lang)) {
      if (!stop.stop_requested()) prepared_->Loaded(*this, dictionary);
    }
#endif
  });
}

const WordNet& WordForms::LoadedWordNet() {
  const std::lock_guard lock(wordnetMutex_);
  // A failed load leaves wordnet_ empty, so the next call tries again. A FileError is turned into
  // a DictionaryError with the reinstall hint, and both kinds are noted under WordNet's name.
  if (!wordnet_) {
    try {
      wordnet_ = std::make_unique<const WordNet>(wordnetFolder_);
    } catch (const DictionaryError& error) {
      NoteBroken(kWordNetName, error.what());
      throw;
    } catch (const FileError& error) {
      const std::string message = "Cannot use WordNet: " + std::string(error.what()) +
                                  "; install it again: sudo apt install --reinstall " + WordNet::kPackage;
      NoteBroken(kWordNetName, message);
      throw DictionaryError(message);
    }
  }
  return *wordnet_;
}

const LemmaCache& WordForms::Cache() {
  const std::lock_guard lock(cacheMutex_);
  if (!cache_) {
    std::vector<std::string> files;
    // The cache key is made from the paths of the dictionary files in use; a build without
    // Hunspell adds its own marker to the list, so the two builds make their keys from different
    // lists.
    if (const std::optional<std::string> base = DictionaryPath(kRussian.name)) files = {*base + ".aff", *base + ".dic"};
    for (const char* name : {"index.noun", "index.verb", "index.adj", "index.adv", "noun.exc", "verb.exc", "adj.exc",
                             "adv.exc", "cntlist.rev"}) {
      files.push_back(wordnetFolder_ + "/" + name);
    }
#if !defined(TALLYVANE_HUNSPELL)
    files.push_back("without Hunspell");
#endif
    cache_ = std::make_unique<const LemmaCache>(cachePath_, LemmaCache::KeyOf(files));
  }
  return *cache_;
}

void WordForms::TakeFromCache(std::vector<const std::string*>& asked) {
  const LemmaCache& cache = Cache();
  // The cache is built before mutex_ is taken; it has its own lock.
  if (cache.Empty()) return;
  std::vector<const std::string*> left;
  std::vector<std::string> lemmas;
  const std::lock_guard lock(mutex_);
  lemmas_.reserve(lemmas_.size() + asked.size());
  for (const std::string* word : asked) {
    // Words the cache knows go straight into the map; only the rest are left in `asked` for the
    // dictionaries.
    if (cache.Find(*word, lemmas)) {
      lemmas_.emplace(*word, std::move(lemmas));
    } else {
      left.push_back(word);
    }
  }
  asked = std::move(left);
}

const LemmaList& WordForms::ProgramList() {
  // It shares WordNet's lock, so loading the program list and loading WordNet never run at once.
  const std::lock_guard lock(wordnetMutex_);
  if (!programList_) programList_ = std::make_unique<const LemmaList>(ProgramLemmaList(programLists_));
  return *programList_;
}

// The first folder holding both files wins; only their presence is checked here, and
// Speller::Loaded checks that they are regular files.
std::optional<std::string> WordForms::DictionaryPath(const std::string& name) const {
  for (const std::string& folder : folders_) {
    const std::string base = folder + "/" + name;
    struct stat info;
    if (::stat((base + ".aff").c_str(), &info) == 0 && ::stat((base + ".dic").c_str(), &info) == 0) return base;
  }
  return std::nullopt;
}

void WordForms::NoteBroken(const std::string& name, const std::string& message) {
  const std::lock_guard lock(brokenMutex_);
  broken_[name] = message;
}

std::optional<std::string> WordForms::Broken(int lang) const {
  const std::lock_guard lock(brokenMutex_);
  for (const Dictionary& dictionary : DictionariesFor(lang)) {
    if (const auto found = broken_.find(dictionary.name); found != broken_.end()) return found->second;
  }
  // For Russian alone, a broken WordNet is not reported, since it is not used.
  if (const auto found = broken_.find(kWordNetName); NeedsWordNet(lang) && found != broken_.end()) return found->second;
  return std::nullopt;
}

std::optional<std::string> WordForms::Missing(int lang) const {
#if !defined(TALLYVANE_HUNSPELL)
  // An empty string, not none, tells MissingDictionaryMessage that this build cannot group Russian
  // forms at all.
  if (lang != lnEnglish) return std::string();
#endif
  std::string packages;
  for (const Dictionary& dictionary : DictionariesFor(lang)) {
    if (!DictionaryPath(dictionary.name)) packages += std::string(packages.empty() ? "" : " ") + dictionary.package;
  }
  if (NeedsWordNet(lang) && !WordNet::IsIn(wordnetFolder_)) {
    // Packages are joined by spaces, e.g. "hunspell-ru" followed by WordNet's package when both
    // are absent.
    packages += std::string(packages.empty() ? "" : " ") + WordNet::kPackage;
  }
  if (packages.empty()) return std::nullopt;
  return packages;
}

std::string MissingDictionaryMessage(const std::string& packages) {
  if (packages.empty()) return "Russian word forms are not grouped by this build: it was made without Hunspell";
  return "word forms need the dictionaries of " + packages + ": sudo apt install " + packages;
}

std::unique_ptr<WordForms::Speller> WordForms::TakeSpeller() {
  {
    const std::lock_guard lock(mutex_);
    // A Speller being prepared comes first, then the last idle one; only with neither is a new,
    // empty Speller made, whose dictionaries load on its first word.
    if (preparing_) return TakePrepared();
    if (!idle_.empty()) {
      std::unique_ptr<Speller> speller = std::move(idle_.back());
      idle_.pop_back();
      return speller;
    }
  }
  return std::make_unique<Speller>();
}

std::unique_ptr<WordForms::Speller> WordForms::TakePrepared() {
  std::exception_ptr failed;
  try {
    preparing_->Join();
  } catch (...) {
    failed = std::current_exception();
  }
  // The preparation is dropped before any rethrow, so a later TakeSpeller does not join it again
  // and falls back to the pool or a new Speller.
  preparing_.reset();
  if (failed) std::rethrow_exception(failed);
  return std::move(prepared_);
}

void WordForms::GiveBack(std::unique_ptr<Speller> speller) {
  const std::lock_guard lock(mutex_);
  // Idle Spellers keep their loaded dictionaries for the next LookUp and make Prepare a no-op.
  idle_.push_back(std::move(speller));
}

namespace {

#if defined(TALLYVANE_HUNSPELL)
// The word with its first letter a capital: proper names are in the
// dictionaries so, and not in small letters.
std::string Capitalized(std::string word) {
  const auto first = static_cast<unsigned char>(word[0]);
  // Latin and Cyrillic small letters become capitals by subtracting 0x20 in Windows-1251; ё is
  // mapped separately.
  if ((first >= 'a' && first <= 'z') || first >= 0xE0) word[0] = static_cast<char>(first - 0x20);
  if (first == kSmallYo) word[0] = static_cast<char>(kCapitalYo);
  return word;
}

// What Hunspell gives a word (small Windows-1251 letters): as it is written,
// then with е for ё, then with a capital first letter; each in small letters.
std::vector<std::string> StemsOf(HunspellDictionary& dictionary, const std::string& word) {
  std::string withE = word;
  std::replace(withE.begin(), withE.end(), static_cast<char>(kSmallYo), '\xE5');
  std::vector<std::string> asked = {word};
  for (const std::string& variant : {withE, Capitalized(word), Capitalized(withE)}) {
    // Variants are deduplicated: for «стол», with no ё, only «стол» and «Стол» are asked.
    if (std::find(asked.begin(), asked.end(), variant) == asked.end()) asked.push_back(variant);
  }
  // A word with ё is asked with е too: the dictionary may know its lemma only
  // so (звёзды: звезды, звезда).
  std::vector<std::string> stems;
  for (const std::string& variant : asked) {
    for (std::string& stem : dictionary.Stems(cp1251::ToUtf8(variant))) stems.push_back(std::move(stem));
    // Asking stops at the first variant with stems, except for the written form of a word with ё.
    // For «звёзды» the stems of «звёзды» and «звезды» are both gathered, and asking stops there.
    if (!stems.empty() && (variant != word || withE == word)) break;
  }
  std::vector<std::string> lemmas;
  for (const std::string& stem : stems) {
    // Stems come back in UTF-8, are made small, and non-words and duplicates are dropped, the
    // first order kept.
    const std::optional<std::string> lemma = SmallWordOf(cp1251::FromUtf8(stem));
    if (lemma && std::find(lemmas.begin(), lemmas.end(), *lemma) == lemmas.end()) lemmas.push_back(*lemma);
  }
  return lemmas;
}
#endif

}  // namespace

void WordForms::LookUp(const std::vector<std::string>& words, unsigned threads, const CountProgress* progress) {
  std::vector<const std::string*> asked;
  {
    const std::lock_guard lock(mutex_);
    for (const std::string& word : words) {
      // `asked` points into `words`, which must not change during the call.
      if (!lemmas_.contains(word)) asked.push_back(&word);
    }
  }
  TakeFromCache(asked);
  if (asked.empty()) return;
  const auto isLatin = [](const std::string& word) {
    return std::all_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  // WordNet is loaded only when some word is all ASCII; its failure throws before any thread
  // starts.
  const WordNet* wordnet = std::any_of(asked.begin(), asked.end(), [&](const std::string* word) { return isLatin(*word); })
                               ? &LoadedWordNet()
                               : nullptr;
  // Each thread takes the next few words as it is free; each has its own dictionaries.
  constexpr std::size_t kTaken = 256;
  std::atomic<std::size_t> next{0};
  std::vector<std::vector<std::string>> found(asked.size());
  const auto work = [&] {
    std::unique_ptr<Speller> speller = TakeSpeller();
    // Threads take blocks of 256 indices by fetch_add: with 600 words the blocks start at 0, 256
    // and 512, and a start of 768 ends that thread.
    for (std::size_t from; (from = next.fetch_add(kTaken)) < asked.size();) {
      if (progress && progress->cancel) break;
      for (std::size_t i = from; i < std::min(from + kTaken, asked.size()); ++i) {
        const std::string& word = *asked[i];
        if (isLatin(word)) {
          found[i] = wordnet->Lemmas(word);
          continue;
        }
#if defined(TALLYVANE_HUNSPELL)
        // A word mixing ASCII and non-ASCII bytes is neither Latin nor Cyrillic, and keeps an
        // empty list of lemmas.
        const bool cyrillic = std::none_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (HunspellDictionary* russian = cyrillic ? speller->Loaded(*this, kRussian) : nullptr) {
          found[i] = StemsOf(*russian, word);
        }
#endif
      }
    }
    GiveBack(std::move(speller));
  };
  // At least one thread and no more than `threads`; fewer than kWordsPerThread words get one.
  const unsigned count = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(asked.size() / kWordsPerThread + 1)));
  RunInParallel(count, [&](unsigned) { work(); });
  if (progress) progress->Check();
  const std::lock_guard lock(mutex_);
  lemmas_.reserve(lemmas_.size() + asked.size());
  // emplace keeps any entry already there, so a word added meanwhile is not replaced.
  for (std::size_t i = 0; i < asked.size(); ++i) lemmas_.emplace(*asked[i], std::move(found[i]));
  // The whole map is written to the cache after each lookup, so the next run finds these words
  // there.
  Cache().Write(lemmas_);
}

const std::vector<std::string>& WordForms::Lemmas(const std::string& word) const {
  static const std::vector<std::string> kNone;
  const std::lock_guard lock(mutex_);
  const auto found = lemmas_.find(word);
  // A word never looked up gets the shared empty list rather than an error.
  return found == lemmas_.end() ? kNone : found->second;  // never moved: the map only grows
}

