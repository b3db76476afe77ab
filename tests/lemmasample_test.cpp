// Lemmas of real prose against lemmas judged by hand: a few hundred running
// words of Russian (Tolstoy and others, from fortunes-ru; a second sample was
// judged after the choice was made) and of English (the preambles of the GPL
// and the GFDL, the second judged after), each word's right lemma written in
// tests/lemmas/*.lemmas.
#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "count/textio.h"
#include "count/wordforms.h"
#include "cp.h"
#include "files.h"

namespace {

// е and ё are one letter here: the hand-written lemmas keep ё where it is said.
std::string WithE(std::string word) {
  for (std::size_t at; (at = word.find("ё")) != std::string::npos;) word.replace(at, 2, "е");
  return word;
}

// How many of a form's occurrences each lemma rightly takes: "lemma|other"
// (either, all of them) or "lemma=2 other=1".
using RightLemmas = std::vector<std::pair<std::vector<std::string>, std::uint64_t>>;

std::map<std::string, RightLemmas> ReadJudged(const std::string& path) {
  std::map<std::string, RightLemmas> judged;
  std::istringstream lines(ReadBytes(path));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string form, entry;
    fields >> form;
    while (fields >> entry) {
      const std::size_t equals = entry.find('=');
      const std::uint64_t times = equals == std::string::npos ? UINT64_MAX : std::stoull(entry.substr(equals + 1));
      std::vector<std::string> either;
      std::istringstream alternatives(entry.substr(0, equals));
      for (std::string lemma; std::getline(alternatives, lemma, '|');) either.push_back(WithE(lemma));
      judged[form].emplace_back(either, times);
    }
  }
  return judged;
}

struct Share {
  std::uint64_t right = 0, all = 0;
  std::vector<std::string> wrong;  // "form -> lemma given"
};

// The share of running words grouped under a right lemma.
Share ShareRight(const std::string& name, int lang) {
  const std::string text = ReadBytes(TALLYVANE_TEST_LEMMAS "/" + name + ".txt");
  const std::map<std::string, RightLemmas> judged = ReadJudged(TALLYVANE_TEST_LEMMAS "/" + name + ".lemmas");
  CountOptions unlimited{.Lang = lang};
  unlimited.Min = unlimited.Max = 0;
  const std::optional<CountedText> counted = TallyText(MemoryText(W(text)), unlimited);
  static WordForms dictionaries;
  const GroupedWords grouped = GroupWordForms(counted->tally, {.Lang = lang}, dictionaries, nullptr, 2);
  Share share;
  for (const auto& [lemma, forms] : grouped.forms) {
    for (const auto& [form, count] : forms) {
      const std::string word = cp1251::ToUtf8(form), given = WithE(cp1251::ToUtf8(lemma));
      share.all += count;
      const auto found = judged.find(word);
      if (found == judged.end()) {
        ADD_FAILURE() << word << " has no lemma judged by hand";
        continue;
      }
      std::uint64_t right = 0;
      for (const auto& [either, times] : found->second) {
        if (std::find(either.begin(), either.end(), given) != either.end()) right += std::min(times, count);
      }
      share.right += right;
      if (right < count) share.wrong.push_back(word + " -> " + cp1251::ToUtf8(lemma));
    }
  }
  return share;
}

void Report(const char* language, const Share& share) {
  std::string wrong;
  for (const std::string& each : share.wrong) wrong += "  " + each + "\n";
  std::printf("%s: %llu of %llu running words under the right lemma (%.3f); wrong:\n%s", language,
              static_cast<unsigned long long>(share.right), static_cast<unsigned long long>(share.all),
              static_cast<double>(share.right) / static_cast<double>(share.all), wrong.c_str());
}

}  // namespace

TEST(LemmasOfProse, RussianWordsAreUnderTheRightLemma) {
  if (WordForms().Missing(lnRussian)) GTEST_SKIP() << "hunspell-ru is not installed";
  for (const char* sample : {"ru-prose", "ru-prose-2"}) {
    const Share share = ShareRight(sample, lnRussian);
    Report(sample, share);
    EXPECT_GE(share.right, share.all * 95 / 100) << sample;
  }
}

TEST(LemmasOfProse, EnglishWordsAreUnderTheRightLemma) {
  if (WordForms().Missing(lnEnglish)) GTEST_SKIP() << "wordnet-base is not installed";
  for (const char* sample : {"en-prose", "en-prose-2"}) {
    const Share share = ShareRight(sample, lnEnglish);
    Report(sample, share);
    EXPECT_GE(share.right, share.all * 95 / 100) << sample;
  }
}
