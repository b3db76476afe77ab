#include "count/lemmachoice.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "count/options.h"
#include "encoding/codepage.h"

namespace {

constexpr char kSmallE = '\xE5';
constexpr char kSmallY = '\xFB';   // ы
constexpr char kSmallI = '\xE8';   // и

// How many occurrences of the text's words may have each lemma.
std::unordered_map<std::string, std::uint64_t> SharedBy(const std::vector<LemmaCandidates>& words) {
  std::unordered_map<std::string, std::uint64_t> shared;
  shared.reserve(words.size());
  for (const LemmaCandidates& word : words) {
    for (const std::string& lemma : word.lemmas) shared[lemma] += word.count;
  }
  return shared;
}

// A Russian plural ending: a lemma seldom has one (the plural-only nouns do).
bool LooksPlural(const std::string& lemma) {
  return !lemma.empty() && (lemma.back() == kSmallY || lemma.back() == kSmallI);
}

// Endings in small Windows-1251 letters.
std::vector<std::string> Endings(std::initializer_list<const char*> utf8) {
  std::vector<std::string> endings;
  for (const char* ending : utf8) endings.push_back(cp1251::FromUtf8(ending));
  return endings;
}

bool EndsInOneOf(const std::string& word, const std::vector<std::string>& endings) {
  return std::any_of(endings.begin(), endings.end(), [&](const std::string& ending) {
    return word.size() > ending.size() && word.ends_with(ending);
  });
}

// What a Russian form's ending says its lemma is: an adjective's endings ask
// for an adjective (какая: какой, not какать), a verb's for a verb.
enum class Kind { kAny, kAdjective, kVerb };

Kind KindOfForm(const std::string& form) {
  static const std::vector<std::string> adjective = Endings({"ая", "яя", "ое", "ые", "ие", "ого", "ому", "ую", "ых", "ыми"});
  static const std::vector<std::string> verb =
      Endings({"ешь", "ёшь", "ишь", "ете", "ёте", "ите", "ют", "ут", "ят", "ся", "сь"});
  if (EndsInOneOf(form, adjective)) return Kind::kAdjective;
  if (EndsInOneOf(form, verb)) return Kind::kVerb;
  return Kind::kAny;
}

Kind KindOfLemma(const std::string& lemma) {
  static const std::vector<std::string> adjective = Endings({"ый", "ий", "ой"});
  static const std::vector<std::string> verb = Endings({"ть", "ти", "чь", "ться", "тись", "чься"});
  if (EndsInOneOf(lemma, adjective)) return Kind::kAdjective;
  if (EndsInOneOf(lemma, verb)) return Kind::kVerb;
  return Kind::kAny;
}

// An adverb made of an adjective (достаточно of достаточный, ясно of ясный)
// is its own lemma, as dictionaries of Russian list it.
bool IsAdverbOfItsLemmas(const LemmaCandidates& word) {
  if (word.word.size() < 3 || word.word.back() != '\xEE') return false;  // о
  const std::string stem = word.word.substr(0, word.word.size() - 1);
  return std::all_of(word.lemmas.begin(), word.lemmas.end(), [&](const std::string& lemma) {
    return KindOfLemma(lemma) == Kind::kAdjective && lemma.size() == stem.size() + 2 && lemma.starts_with(stem);
  });
}

std::string Chosen(const LemmaCandidates& word, const std::unordered_map<std::string, std::uint64_t>& shared) {
  if (word.lemmas.empty()) return word.word;
  if (word.ordered) return word.lemmas.front();
  if (IsAdverbOfItsLemmas(word)) return word.word;
  if (word.lemmas.size() == 1) return word.lemmas.front();
  // Better first: shared by more of the other words, of the kind the ending
  // says, shaped like a lemma, the word itself, first alphabetically.
  const Kind kind = KindOfForm(word.word);
  const auto rank = [&](const std::string& lemma) {
    const auto found = shared.find(lemma);
    const std::uint64_t others = (found == shared.end() ? 0 : found->second) - word.count;
    return std::make_tuple(others, kind != Kind::kAny && KindOfLemma(lemma) == kind, !LooksPlural(lemma),
                           lemma == word.word);
  };
  const std::string* best = &word.lemmas.front();
  for (const std::string& lemma : word.lemmas) {
    const auto a = rank(lemma), b = rank(*best);
    if (a > b || (a == b && cp1251::CompareLines(lemma, *best) < 0)) best = &lemma;
  }
  return *best;
}

std::string WithE(std::string word) {
  std::replace(word.begin(), word.end(), static_cast<char>(kSmallYo), kSmallE);
  return word;
}

}  // namespace

std::vector<std::string> ChooseLemmas(const std::vector<LemmaCandidates>& words) {
  const std::unordered_map<std::string, std::uint64_t> shared = SharedBy(words);
  std::vector<std::string> chosen;
  chosen.reserve(words.size());
  for (const LemmaCandidates& word : words) chosen.push_back(Chosen(word, shared));
  return chosen;
}

void OneSpellingForYo(std::vector<std::string>& lemmas, const std::vector<LemmaCandidates>& words) {
  std::unordered_map<std::string, std::string> spellingOf;  // by the lemma with е: the one with ё, if any
  const auto note = [&](const std::string& lemma) {
    if (lemma.find(static_cast<char>(kSmallYo)) != std::string::npos) spellingOf.emplace(WithE(lemma), lemma);
  };
  for (const std::string& lemma : lemmas) note(lemma);
  for (const LemmaCandidates& word : words) {
    for (const std::string& lemma : word.lemmas) note(lemma);
  }
  if (spellingOf.empty()) return;
  for (std::string& lemma : lemmas) {
    if (lemma.find(kSmallE) == std::string::npos) continue;
    if (const auto found = spellingOf.find(WithE(lemma)); found != spellingOf.end()) lemma = found->second;
  }
}
