// Word forms under their dictionary form, by Debian's Russian and English
// Hunspell dictionaries or a user's own list.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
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
  if (!HaveDictionaries()) GTEST_SKIP() << "hunspell-ru and wordnet-base are not installed";
  const std::string text =
      "Стол, стола, столу, столом. Делала, делают. Большая книга, большой дом; книги. "
      "Ёлки и ёлка. Москвы нет. Кракозябры. Books, a book, cities and a city; he went.";
  const std::map<std::string, std::string> lemmaOf = LemmaOfEachForm(text, {});
  const std::pair<const char*, const char*> cases[] = {
      {"стола", "стол"},    {"столу", "стол"},     {"столом", "стол"},  {"делала", "делать"},
      {"делают", "делать"}, {"книги", "книга"},    {"ёлки", "ёлка"},    {"москвы", "москва"},  // a name, asked with a capital
      {"большая", "большой"},  // больший or большой: большой occurs in the text itself
      {"кракозябры", "кракозябры"},  // unknown: stays as it is
      {"books", "book"},    {"cities", "city"},    {"went", "go"},
  };
  for (const auto& [form, lemma] : cases) EXPECT_EQ(lemmaOf.at(form), lemma) << form;

  // With е for ё the list holds елки, whose lemma is written so too.
  EXPECT_EQ(LemmaOfEachForm("Ёлки и ёлка", {.YoAsE = true}).at("елки"), "елка");
  // A word the dictionary knows only with е is looked up so.
  EXPECT_EQ(LemmaOfEachForm("ещё раз, еще раз", {}).at("ещё"), "ещё");
}

// The forms a reader looks for first: pronouns, irregular verbs, the words
// the dictionaries cut wrongly, е and ё, names.
TEST(WordForms, FormsThatMatterInEachLanguage) {
  if (!HaveDictionaries()) GTEST_SKIP() << "hunspell-ru and wordnet-base are not installed";
  const std::string text =
      "Мне и меня, нас и нам, его и ему, их и них, все и всех, эти, есть, лет, люди, шёл, пришли. "
      "Чёрный и черный, ребёнок и ребенок, звёзды, звезды и звезда; какая книга; достаточно. Москвы. "
      "Me, them, his, is, was, were, been, being, has, had, went, mice, as, the, things, bed, best, unto, "
      "into, only, really, building, left, London.";
  const std::map<std::string, std::string> lemmaOf = LemmaOfEachForm(text, {});
  const std::pair<const char*, const char*> cases[] = {
      {"мне", "я"},        {"меня", "я"},         {"нас", "мы"},       {"нам", "мы"},       {"его", "он"},
      {"ему", "он"},       {"их", "они"},         {"них", "они"},      {"все", "весь"},     {"всех", "весь"},
      {"эти", "этот"},     {"есть", "быть"},      {"лет", "год"},      {"люди", "человек"}, {"шёл", "идти"},
      {"пришли", "прийти"},
      // One lemma for е and ё, written with ё; a form in the dictionary is no lemma of its own.
      {"черный", "чёрный"}, {"чёрный", "чёрный"}, {"ребенок", "ребёнок"}, {"звёзды", "звезда"},
      {"звезды", "звезда"}, {"какая", "какой"},   // not какать: the ending is an adjective's
      {"достаточно", "достаточно"},               // an adverb, not its adjective
      {"москвы", "москва"},
      {"me", "i"},   {"them", "they"}, {"his", "he"},     {"is", "be"},     {"was", "be"},      {"were", "be"},
      {"been", "be"}, {"being", "be"},  {"has", "have"},   {"had", "have"},  {"went", "go"},     {"mice", "mouse"},
      {"as", "as"},  {"the", "the"},   {"things", "thing"}, {"bed", "bed"},  {"best", "good"},   {"unto", "unto"},
      {"into", "into"}, {"only", "only"}, {"really", "really"}, {"building", "building"}, {"left", "leave"},
      {"london", "london"},
  };
  for (const auto& [form, lemma] : cases) EXPECT_EQ(lemmaOf.at(form), lemma) << form;
  // With ё taken for е, one lemma written with е.
  EXPECT_EQ(LemmaOfEachForm("Чёрный и черный", {.YoAsE = true}).at("черный"), "черный");
}

TEST(WordForms, AUsersListOverridesTheDictionaries) {
  if (!HaveDictionaries()) GTEST_SKIP() << "hunspell-ru and wordnet-base are not installed";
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

// A grouping stopped (the window's «Отмена») ends at once and keeps none of
// the words it had not finished: asked again, they are looked up.
TEST(WordForms, AGroupingAskedToStopKeepsNoHalfAnswers) {
  CountProgress stopped;
  stopped.cancel = true;
  const LemmaList list{{{W("стола"), W("стол")}}};
  WordForms none({"/nonexistent"}, "/nonexistent");
  const std::optional<CountedText> counted = TallyText(MemoryText(W("стола и стола")), {});
  EXPECT_THROW(GroupWordForms(counted->tally, {}, none, &list, 1, &stopped), CountCancelled);
  EXPECT_EQ(GroupWordForms(counted->tally, {}, none, &list, 1).forms.count(W("стол")), 1u);

  if (!HaveDictionaries()) GTEST_SKIP() << "hunspell-ru and wordnet-base are not installed";
  WordForms dictionaries({"/usr/share/hunspell"}, "/usr/share/wordnet");  // nothing kept on disk
  EXPECT_THROW(dictionaries.LookUp({W("стола"), "books"}, 2, &stopped), CountCancelled);
  EXPECT_TRUE(dictionaries.Lemmas(W("стола")).empty());
  dictionaries.LookUp({W("стола"), "books"}, 2);
  EXPECT_EQ(dictionaries.Lemmas(W("стола")), std::vector<std::string>{W("стол")});
  EXPECT_EQ(dictionaries.Lemmas("books"), std::vector<std::string>{"book"});
}

TEST(WordForms, LimitsApplyToLemmasAndTheirSummedCounts) {
  if (!HaveDictionaries()) GTEST_SKIP() << "hunspell-ru and wordnet-base are not installed";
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
  EXPECT_EQ(repeated.Forms->at(W("дом")), (FormCounts{{W("дом"), 1}, {W("дома"), 1}, {W("домов"), 1}}));
}

TEST(WordForms, MissingDictionariesAreNamedByTheirPackages) {
  const WordForms nowhere(std::vector<std::string>{"/nonexistent"}, "/nonexistent");
  EXPECT_EQ(nowhere.Missing(lnBoth), "hunspell-ru wordnet-base");
  EXPECT_EQ(nowhere.Missing(lnEnglish), "wordnet-base");
  EXPECT_EQ(nowhere.Missing(lnRussian), "hunspell-ru");
  EXPECT_EQ(MissingDictionaryMessage("hunspell-ru"),
            "word forms need the dictionaries of hunspell-ru: sudo apt install hunspell-ru");
}

// A dictionary that is there but cannot be used is an error naming it and
// its package, never a list counted as if the words had no forms.
TEST(WordForms, ADictionaryThatCannotBeUsedIsAnError) {
  struct Case {
    const char* what;
    std::function<void(const std::string& base)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"empty files", [](const std::string& base) { WriteBytes(base + ".aff", ""); WriteBytes(base + ".dic", ""); },
       "it is in ISO8859-1, not in UTF-8"},
      {"no words", [](const std::string& base) {
         WriteBytes(base + ".aff", "SET UTF-8\n");
         WriteBytes(base + ".dic", "1\nкошка\n");
       }, "it knows no words (empty or damaged)"},
      {"KOI8-R", [](const std::string& base) {
         WriteBytes(base + ".aff", "SET KOI8-R\n");
         WriteBytes(base + ".dic", "2\n\xC9\n\xD3\xD4\xCF\xCC\n");  // и, стол
       }, "it is in KOI8-R, not in UTF-8"},
      {"folders", [](const std::string& base) {
         std::filesystem::create_directory(base + ".aff");
         std::filesystem::create_directory(base + ".dic");
       }, "its .aff or .dic is not a regular file"},
      {"a FIFO that nothing feeds", [](const std::string& base) {
         WriteBytes(base + ".aff", "SET UTF-8\n");
         ASSERT_EQ(::mkfifo((base + ".dic").c_str(), 0600), 0);
       }, "its .aff or .dic is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.make(dir / "ru_RU");
    WordForms dictionaries(std::vector<std::string>{dir.path().string()});
    EXPECT_FALSE(dictionaries.Missing(lnRussian));
    const std::optional<CountedText> counted = TallyText(MemoryText(W("стола и столу")), {});
    const std::string message = "Cannot use dictionary " + (dir / "ru_RU.dic") + ": " + c.reason +
                                "; install it again: sudo apt install --reinstall hunspell-ru";
    try {
      GroupWordForms(counted->tally, {}, dictionaries, nullptr, 1);
      ADD_FAILURE() << "grouped with an unusable dictionary";
    } catch (const DictionaryError& error) {
      EXPECT_EQ(error.what(), message);
    }
    EXPECT_EQ(dictionaries.Broken(lnRussian), message);
    EXPECT_FALSE(dictionaries.Broken(lnEnglish));
  }
}

// The counter says so and exits with 2, as for missing dictionaries.
TEST(WordForms, TheCounterRefusesAnUnusableDictionary) {
  TempDir dir;
  WriteBytes(dir / "ru_RU.aff", "SET UTF-8\n");
  WriteBytes(dir / "ru_RU.dic", "1\nкошка\n");
  WriteBytes(dir / "text.txt", "стол стола");
  const std::string command = "DICPATH=" + dir.path().string() + " " TALLYVANE_COUNT " --lemmas --lang=ru " +
                              (dir / "text.txt") + " >" + (dir / "out") + " 2>" + (dir / "err");
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(ReadBytes(dir / "err"), "tallyvane-count: Cannot use dictionary " + (dir / "ru_RU.dic") +
                                        ": it knows no words (empty or damaged); install it again: "
                                        "sudo apt install --reinstall hunspell-ru\n");
}

// A list that is no regular file is refused at once, not waited on.
TEST(WordForms, ALemmaListThatIsNoRegularFileIsRefused) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {dir / "fifo", "Cannot read file " + (dir / "fifo") + ": it is not a regular file"},
      {dir.path().string(), "Cannot read file " + dir.path().string() + ": Is a directory"},
      {dir / "missing", "Cannot open file " + (dir / "missing") + ": No such file or directory"},
  };
  for (const auto& [path, message] : cases) {
    try {
      ReadLemmaList(path);
      ADD_FAILURE() << path << " was read";
    } catch (const FileError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

// With ё taken for е, the user's stop words and lemma list written with ё
// meet the words written either way.
TEST(WordForms, YoTakenForEAppliesToTheUsersLists) {
  TempDir dir;
  WriteBytes(dir / "text.txt", "ещё еще ёлки елки ёлка кот");
  WriteBytes(dir / "stop.txt", "ещё\n");
  WriteBytes(dir / "lemmas.txt", "ёлка -> ёлки\n");
  const auto run = [&](const std::string& options) {
    const std::string command = std::string(TALLYVANE_COUNT) + " -q -f tsv -s alpha " + options + " " +
                                (dir / "text.txt") + " >" + (dir / "out");
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadBytes(dir / "out");
  };
  EXPECT_EQ(run("--yo=e --stop-words=" + (dir / "stop.txt")), "елка\t1\nелки\t2\nкот\t1\n");
  EXPECT_EQ(run("--stop-words=" + (dir / "stop.txt")), "елки\t1\nеще\t1\nёлка\t1\nёлки\t1\nкот\t1\n");
  EXPECT_EQ(run("--yo=e --lemma-list=" + (dir / "lemmas.txt") + " --stop-words=" + (dir / "stop.txt")),
            "елка\t3\nкот\t1\n");
}
