// Words grouped under their lemmas: the user's list, the program's, then the
// dictionaries' choice.
#include <algorithm>
#include <set>

#include "count/lemmachoice.h"
#include "count/wordforms.h"
#include "encoding/codepage.h"

namespace {

// A user's list as a count with ё taken for е meets its words: each form
// with е; its lemmas stay as written, and are listed with е later.
LemmaList WithEForYo(const LemmaList& list) {
  LemmaList folded;
  for (const auto& [form, lemma] : list.lemmaOf) {
    std::string small;
    // Under YoAsE, a form written with ё and one with е fold to one key; emplace keeps whichever
    // the map yields first and drops the other.
    AppendSmallWord(small, form, true);
    folded.lemmaOf.emplace(std::move(small), lemma);
  }
  return folded;
}

}  // namespace

std::vector<std::string> LemmaOfEachWord(const WordList& counted, const std::vector<std::uint64_t>& counts,
                                         const CountOptions& options, WordForms& dictionaries, const LemmaList* list,
                                         unsigned threads, const CountProgress* progress) {
  const auto check = [progress] {
    if (progress) progress->Check();
  };
  // The user's list first, then the program's: each as the count writes words.
  std::vector<LemmaList> folded;
  folded.reserve(2);  // its lists are pointed to
  std::vector<const LemmaList*> lists;
  // The user's list may be null and is then skipped. It goes before the program's, and listed()
  // stops at the first list holding the word, so the user's lemma wins.
  for (const LemmaList* each : {list, &dictionaries.ProgramList()}) {
    if (each) lists.push_back(options.YoAsE ? &folded.emplace_back(WithEForYo(*each)) : each);
  }
  const auto listed = [&](const std::string& word) -> const std::string* {
    for (const LemmaList* each : lists) {
      if (const auto found = each->lemmaOf.find(word); found != each->lemmaOf.end()) return &found->second;
    }
    return nullptr;
  };
  std::vector<const std::string*> own(counted.size());  // each word's lemma in a list, if any
  std::vector<std::string> asked;
  for (std::size_t i = 0; i < counted.size(); ++i) {
    std::string word(counted[i]);
    own[i] = listed(word);
    // A word either list knows is kept out of `asked`, so the dictionaries never look it up.
    if (!own[i]) asked.push_back(std::move(word));
  }
  check();
  // LookUp throws CountCancelled when `progress` asks to stop; nothing after this line runs then.
  dictionaries.LookUp(asked, threads, progress);

  // A lemma is written as the list writes words: е for ё when asked.
  const auto asListed = [&](const std::string& lemma) {
    std::string small;
    AppendSmallWord(small, lemma, options.YoAsE);
    return small;
  };
  std::vector<LemmaCandidates> candidates(counted.size());
  for (std::size_t i = 0; i < counted.size(); ++i) {
    LemmaCandidates& each = candidates[i];
    each.word = std::string(counted[i]);
    each.count = counts[i];
    if (own[i]) {
      // A listed lemma is the word's only candidate. The `continue` leaves `ordered` at whatever
      // LemmaCandidates starts with.
      each.lemmas.push_back(asListed(*own[i]));
      continue;
    }
    for (const std::string& found : dictionaries.Lemmas(each.word)) {
      std::string lemma = asListed(found);
      // Folding can make two dictionary lemmas one, such as ёлка and елка under YoAsE. Only the
      // first is kept, so the dictionaries' order survives.
      if (std::find(each.lemmas.begin(), each.lemmas.end(), lemma) == each.lemmas.end()) each.lemmas.push_back(lemma);
    }
    // This is true only when every byte of the word is below 0x80.
    each.ordered = std::all_of(each.word.begin(), each.word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  }
  check();
  std::vector<std::string> groupOf = ChooseLemmas(candidates);
  // This runs after the choice, on the chosen groups.
  OneSpellingForYo(groupOf, candidates);
  check();
  return groupOf;
}

GroupedWords GroupWordForms(const WordTally& words, const CountOptions& options, WordForms& dictionaries,
                            const LemmaList* list, unsigned threads, const CountProgress* progress) {
  const auto check = [progress] {
    if (progress) progress->Check();
  };
  const WordList& counted = words.Words();
  const std::vector<std::uint64_t>& counts = words.WordCounts();
  const std::vector<std::string> groupOf =
      LemmaOfEachWord(counted, counts, options, dictionaries, list, threads, progress);
  GroupedWords grouped{WordTally(options), {}};
  grouped.forms.reserve(counted.size());
  // The forms of each lemma go in list order, with their counts, ready for sorting.
  for (std::size_t i = 0; i < counted.size(); ++i) grouped.forms[groupOf[i]].emplace_back(counted[i], counts[i]);
  for (auto& [lemma, forms] : grouped.forms) {
    std::stable_sort(forms.begin(), forms.end(), [](const auto& a, const auto& b) {
      // Forms are sorted by count, highest first; equal counts go in CompareLines order. For
      // example, стола 3 and стол 5 become стол, стола.
      return a.second != b.second ? a.second > b.second : cp1251::CompareLines(a.first, b.first) < 0;
    });
  }
  check();
  // Grouped gets `groupOf` in the tally's own word order, the order LemmaOfEachWord kept.
  grouped.tally = WordTally::Grouped(words, options, groupOf);
  return grouped;
}

CountReport LemmaReport(const WordTally& words, const CountOptions& options, WordForms& dictionaries,
                        const LemmaList* list, unsigned threads, const CountProgress* progress) {
  GroupedWords grouped = GroupWordForms(words, options, dictionaries, list, threads, progress);
  CountReport report = MakeReport(grouped.tally, options, progress);
  // The forms are moved, not copied, into a const shared object the report holds.
  report.Forms = std::make_shared<const LemmaForms>(std::move(grouped.forms));
  return report;
}

std::vector<std::string> FormsOfTheirLemmas(const std::vector<std::string>& sought, const WordTally& words,
                                            const CountOptions& options, WordForms& dictionaries,
                                            const LemmaList* list, unsigned threads) {
  const GroupedWords grouped = GroupWordForms(words, options, dictionaries, list, threads);
  // The pointers are to keys of `grouped.forms`, which is const and lives until the return.
  std::unordered_map<std::string, const std::string*> lemmaOf;  // each form of the text
  for (const auto& [lemma, forms] : grouped.forms) {
    for (const auto& form : forms) lemmaOf.emplace(form.first, &lemma);
  }
  // A sought word the text lacks (столом) is taken to its lemmas by the dictionaries.
  dictionaries.LookUp(sought, threads);
  // `found` starts with the sought words, so each is returned even when the text lacks it.
  std::set<std::string> lemmas, found(sought.begin(), sought.end());
  for (const std::string& word : sought) {
    lemmas.insert(word);
    // A sought word the text holds takes only its own group's lemma. For example, стола, grouped
    // under стол, adds стол beside стола.
    if (const auto known = lemmaOf.find(word); known != lemmaOf.end()) {
      lemmas.insert(*known->second);
      continue;
    }
    for (const std::string& lemma : dictionaries.Lemmas(word)) {
      std::string small;
      // Dictionary lemmas are folded as LemmaOfEachWord folds them, so they meet the groups' keys.
      AppendSmallWord(small, lemma, options.YoAsE);
      lemmas.insert(small);
    }
  }
  for (const std::string& lemma : lemmas) {
    if (const auto forms = grouped.forms.find(lemma); forms != grouped.forms.end()) {
      for (const auto& form : forms->second) found.insert(form.first);
    }
  }
  // The set returns the forms sorted by bytes, each once.
  return {found.begin(), found.end()};
}
