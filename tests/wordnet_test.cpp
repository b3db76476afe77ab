// English lemmas from WordNet's files, read with its morphy rules: on a small
// WordNet of a few words, and on Debian's where it is installed.
#include <gtest/gtest.h>

#include "count/textio.h"
#include "count/wordforms.h"
#include "count/wordnet.h"
#include "files.h"

namespace {

// A WordNet of a few words: "index.PART" lines "lemma pos …", the exceptions
// "form lemma", and the tagged uses "lemma%kind:… sense uses".
class SmallWordNet : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(dir_ / "index.noun", "  1 This software and database is provided\n"
                                    "bed n 1 0 1 0 1\nbook n 1 0 1 0 1\nhi n 1 0 1 0 1\nthing n 1 0 1 0 1\n"
                                    "building n 1 0 1 0 1\nsteps n 1 0 1 0 1\nstep n 1 0 1 0 1\nice_cream n 1 0 1 0 1\n");
    WriteBytes(dir_ / "index.verb", "be v 1 0 1 0 1\nbed v 1 0 1 0 1\nbuild v 1 0 1 0 1\nbook v 1 0 1 0 1\n"
                                    "step v 1 0 1 0 1\nstop v 1 0 1 0 1\n");
    WriteBytes(dir_ / "index.adj", "good a 1 0 1 0 1\n");
    WriteBytes(dir_ / "index.adv", "");
    WriteBytes(dir_ / "noun.exc", "mice mouse\n");
    WriteBytes(dir_ / "verb.exc", "was be\nis be\nstopped stop\n");
    WriteBytes(dir_ / "adj.exc", "better good\n");
    WriteBytes(dir_ / "adv.exc", "");
    WriteBytes(dir_ / "cntlist.rev", "be%2:42:03:: 1 10742\nbuild%2:36:00:: 1 140\nbuilding%1:06:00:: 1 50\n"
                                     "steps%1:06:00:: 1 29\nstep%1:04:00:: 1 59\nbook%1:10:00:: 1 30\n");
  }
  TempDir dir_;
};

}  // namespace

TEST_F(SmallWordNet, IrregularFormsFirstThenTheRulesCheckedAgainstTheIndex) {
  const WordNet wordnet(dir_.path().string());
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"was", {"be"}},                  // an exception
      {"stopped", {"stop"}},            // an exception: the rules do not double letters
      {"books", {"book"}},              // -s, noun and verb, one lemma
      {"things", {"thing"}},            // -s made a lemma the index holds
      {"his", {"hi"}},                  // what the rules make: the program's list says he
      {"bed", {"bed"}},                 // a verb of its own, not "be" with -d
      {"building", {"building", "build"}},  // a noun of its own outweighs a verb by the rules
      {"steps", {"step", "steps"}},     // a plural noun listed itself is its singular all the same
      {"better", {"good"}},
      {"unto", {}},                     // not in WordNet
      {"cream", {}},                    // only in a phrase (ice_cream), which no count finds
  };
  for (const auto& [form, lemmas] : cases) EXPECT_EQ(wordnet.Lemmas(form), lemmas) << form;
}

TEST_F(SmallWordNet, AMissingOrEmptyWordNetIsSaid) {
  WordForms here(std::vector<std::string>{"/nonexistent"}, dir_.path().string());
  EXPECT_EQ(here.Missing(lnEnglish), std::nullopt);
  std::filesystem::remove(dir_ / "index.verb");
  EXPECT_EQ(here.Missing(lnEnglish), "wordnet-base");

  WriteBytes(dir_ / "index.verb", "");
  EXPECT_THROW(WordNet{dir_.path().string()}, DictionaryError);
  // Grouping English words says so, and the window then greys the option with the message.
  std::optional<CountedText> counted = TallyText(MemoryText("books and a book"), {.Lang = lnEnglish});
  EXPECT_THROW(GroupWordForms(counted->tally, {.Lang = lnEnglish}, here, nullptr, 1), DictionaryError);
  EXPECT_EQ(here.Broken(lnEnglish), "Cannot use WordNet in " + dir_.path().string() +
                                        ": its index knows no words (empty or damaged); install it again: "
                                        "sudo apt install --reinstall wordnet-base");
  EXPECT_EQ(here.Broken(lnRussian), std::nullopt);
}
