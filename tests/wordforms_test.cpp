// Word forms under their dictionary form, by Debian's Russian and English
// Hunspell dictionaries or a user's own list.
#include <map>

#include <gtest/gtest.h>

#include "count/textio.h"
#include "count/wordforms.h"
#include "cp.h"
#include "files.h"

namespace {

// The lemma each form of `text` is grouped under, in UTF-8.
std::map<std::string, std::string> LemmaOfEachForm(const std::string& text, const CountOptions& options,
                                                   const LemmaList* list = nullptr) {
  static WordForms dictionaries;
  CountOptions unlimited = options;
  unlimited.Min = unlimited.Max = 0;
  const std::optional<CountedText> counted = TallyText(MemoryText(W(text)), unlimited);
  const GroupedWords grouped = GroupWordForms(counted->tally, options, dictionaries, list, 2);
  std::map<std::string, std::string> lemmaOf;
  for (const auto& [lemma, forms] : grouped.forms) {
    for (const auto& [form, count] : forms) lemmaOf[cp1251::ToUtf8(form)] = cp1251::ToUtf8(lemma);
  }
  return lemmaOf;
}

bool HaveDictionaries() { return !WordForms().Missing(lnBoth); }

}  // namespace

TEST(WordForms, GroupsRussianAndEnglishFormsUnderTheirDictionaryForm) {
  if (!HaveDictionaries()) GTEST_SKIP() << "hunspell-ru and hunspell-en-us are not installed";
  const std::string text =
      "Стол, стола, столу, столом. Делала, делают. Большая книга, большой дом; книги. "
      "Ёлки и ёлка. Москвы нет. Кракозябры. Books, a book, cities and a city; he went.";
  const std::map<std::string, std::string> lemmaOf = LemmaOfEachForm(text, {});
  const std::pair<const char*, const char*> cases[] = {
      {"стола", "стол"},    {"столу", "стол"},     {"столом", "стол"},  {"делала", "делать"},
      {"делают", "делать"}, {"книги", "книга"},    {"ёлки", "ёлка"},    {"москвы", "москва"},  // a name, asked with a capital
      {"большая", "большой"},  // больший or большой: большой occurs in the text itself
      {"кракозябры", "кракозябры"},  // unknown: stays as it is
      {"books", "book"},    {"cities", "city"},    {"went", "went"},
  };
  for (const auto& [form, lemma] : cases) EXPECT_EQ(lemmaOf.at(form), lemma) << form;

  // With е for ё the list holds елки, whose lemma is written so too.
  EXPECT_EQ(LemmaOfEachForm("Ёлки и ёлка", {.YoAsE = true}).at("елки"), "елка");
  // A word the dictionary knows only with е is looked up so.
  EXPECT_EQ(LemmaOfEachForm("ещё раз, еще раз", {}).at("ещё"), "ещё");
}

TEST(WordForms, AUsersListOverridesTheDictionaries) {
  if (!HaveDictionaries()) GTEST_SKIP() << "hunspell-ru and hunspell-en-us are not installed";
  TempDir dir;
  WriteBytes(dir / "lemmas.txt",
             "# my forms\n"
             "идти -> шёл, шла, шли\r\n"
             "\n"
             "Книжка -> книги, книгу\n");
  const LemmaList list = ReadLemmaList(dir / "lemmas.txt");
  const std::map<std::string, std::string> lemmaOf = LemmaOfEachForm("Он шёл, она шла; книги и книгу. Стола.", {}, &list);
  EXPECT_EQ(lemmaOf.at("шёл"), "идти");
  EXPECT_EQ(lemmaOf.at("шла"), "идти");
  EXPECT_EQ(lemmaOf.at("книги"), "книжка");
  EXPECT_EQ(lemmaOf.at("стола"), "стол");  // not in the list: the dictionary's

  WriteBytes(dir / "bad.txt", "идти -> шёл\nкнига, книги\n");
  try {
    ReadLemmaList(dir / "bad.txt");
    FAIL() << "a line without -> was taken";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot read file " + (dir / "bad.txt") + ": line 2 is no \"lemma -> form, form\" line");
  }
  EXPECT_THROW(ReadLemmaList(dir / "missing.txt"), FileError);
}

TEST(WordForms, LimitsApplyToLemmasAndTheirSummedCounts) {
  if (!HaveDictionaries()) GTEST_SKIP() << "hunspell-ru and hunspell-en-us are not installed";
  WordForms dictionaries;
  const std::string text = W("Столы стола стол. Кот коты. Дома, дом, домов. Лес.");
  const auto report = [&](const CountOptions& options) {
    CountOptions unlimited = options;
    unlimited.Min = unlimited.Max = 0;
    const std::optional<CountedText> counted = TallyText(MemoryText(text), unlimited);
    return LemmaReport(counted->tally, options, dictionaries, nullptr, 1);
  };
  // First appearance: each lemma where its first form stands.
  CountReport all = report({.Sort = soNone});
  EXPECT_EQ(all.Words.Line(0), ReportLine(W("стол"), 3));
  EXPECT_EQ(all.Words.Line(1), ReportLine(W("кот"), 2));
  EXPECT_EQ(all.Words.Line(2), ReportLine(W("дом"), 3));
  EXPECT_EQ(all.TotalWords, 9u);
  // «столы» and «домов» have five letters, their lemmas fewer: the limit is the lemma's.
  EXPECT_EQ(report({.Min = 4, .Sort = soNone}).Words.size(), 0u);
  // More than twice: the sums of the forms.
  const CountReport repeated = report({.Repeat = 2, .Sort = soAlphabet});
  ASSERT_EQ(repeated.Words.size(), 2u);
  EXPECT_EQ(repeated.Words.Word(0), W("дом"));
  EXPECT_EQ(repeated.Words.Word(1), W("стол"));
  // Forms of equal count in alphabetical order.
  EXPECT_EQ(repeated.Forms.at(W("дом")), (FormCounts{{W("дом"), 1}, {W("дома"), 1}, {W("домов"), 1}}));
}

TEST(WordForms, MissingDictionariesAreNamedByTheirPackages) {
  const WordForms nowhere(std::vector<std::string>{"/nonexistent"});
  EXPECT_EQ(nowhere.Missing(lnBoth), "hunspell-ru hunspell-en-us");
  EXPECT_EQ(nowhere.Missing(lnEnglish), "hunspell-en-us");
  EXPECT_EQ(MissingDictionaryMessage("hunspell-ru"),
            "word forms need the dictionaries of hunspell-ru: sudo apt install hunspell-ru");
}
