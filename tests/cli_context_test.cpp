// The counter's --context, run as a user would run it: each place a word
// occurs, from one file or several, to standard output or a file.
#include <string>

#include <gtest/gtest.h>

#include "cli_run.h"
#include "cp.h"
#include "files.h"

TEST_F(Cli, ContextPrintsEachPlaceAWordOccursAndExitsAsGrepDoes) {
  WriteBytes(dir_ / "a.txt", "Стол стоял.\r\nНа за\u0301мок — СТОЛ.\n");  // UTF-8, a stress mark in a word
  WriteBytes(dir_ / "b.txt", W("и стол"));
  const Outcome one = Run("--context=стол --width=6 " + (dir_ / "a.txt"));
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out, "1:\tСтол\t стоял\n2:мок — \tСТОЛ\t.\u21B5\n");
  EXPECT_EQ(one.err, "");
  // Several files are named; several words are sought in one reading.
  const Outcome two = Run("--context=Стол --context=замок -f tsv --width=3 " + (dir_ / "a.txt") + " " + (dir_ / "b.txt"));
  EXPECT_EQ(two.status, 0);
  EXPECT_EQ(two.out, dir_ / "a.txt" + "\t1\t\tСтол\t ст\n" + dir_ / "a.txt" + "\t2\tНа \tза\u0301мок\t — \n" +
                         dir_ / "a.txt" + "\t2\t — \tСТОЛ\t.\u21B5\n" + dir_ / "b.txt" + "\t1\tи \tстол\t\n");
  const Outcome json = Run("--context=стол -f json --width=2 -", "стол\n");
  EXPECT_EQ(json.out, "[\n{\"line\": 1, \"left\": \"\", \"word\": \"стол\", \"right\": \"\u21B5\"}\n]\n");
  const Outcome none = Run("--context=стул -f json " + (dir_ / "a.txt"));
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "[]\n");
  EXPECT_EQ(Run("--context=стул " + (dir_ / "a.txt")).out, "");
  // Errors are 2, as grep's.
  EXPECT_EQ(Run("--context='два, слова' " + (dir_ / "a.txt")).status, 2);
  EXPECT_EQ(Run("--context=стол -f csv " + (dir_ / "a.txt")).status, 2);
  const Outcome missing = Run("--context=стол " + (dir_ / "missing.txt"));
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "tallyvane-count: Cannot open file " + (dir_ / "missing.txt") + ": No such file or directory\n");
  // -o writes the occurrences to a file.
  EXPECT_EQ(Run("--context=стол -o " + (dir_ / "out.txt") + " " + (dir_ / "b.txt")).status, 0);
  EXPECT_EQ(ReadBytes(dir_ / "out.txt"), "1:и \tстол\t\n");
}

// As grep reads several files: one that cannot be read is named, the others
// are read all the same, and the exit status is 2 whatever was found. -o FILE
// holds what standard output would.
TEST_F(Cli, ContextReadsOnPastAFileThatCannotBeRead) {
  const std::string a = dir_ / "a.txt", b = dir_ / "b.txt", missing = dir_ / "missing.txt";
  // A folder stands for its files.
  const std::string folder = dir_ / "more", c = dir_ / "more/c.txt";
  std::filesystem::create_directory(folder);
  WriteBytes(a, "a cat\n");
  WriteBytes(b, "the cat");
  WriteBytes(c, "cat");
  const std::string noFile = "tallyvane-count: Cannot open file " + missing + ": No such file or directory\n";
  struct Case {
    std::string arguments;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {a + " " + missing + " " + folder + " " + b, 2,
       a + ":1:a \tcat\t\u21B5\n" + c + ":1:\tcat\t\n" + b + ":1:the \tcat\t\n", noFile},
      {"-f json " + missing + " " + b, 2,
       "[\n{\"file\": \"" + b + "\", \"line\": 1, \"left\": \"the \", \"word\": \"cat\", \"right\": \"\"}\n]\n", noFile},
      {"-f tsv " + missing + " " + folder, 2, c + "\t1\t\tcat\t\n", noFile},
      {"-f tsv " + a + " " + b, 0, a + "\t1\ta \tcat\t\u21B5\n" + b + "\t1\tthe \tcat\t\n", ""},
  };
  for (const Case& c : cases) {
    const Outcome printed = Run("--context=cat " + c.arguments);
    EXPECT_EQ(printed.status, c.status) << c.arguments;
    EXPECT_EQ(printed.out, c.out) << c.arguments;
    EXPECT_EQ(printed.err, c.err) << c.arguments;
    const Outcome written = Run("--context=cat -o " + (dir_ / "out.txt") + " " + c.arguments);
    EXPECT_EQ(written.status, c.status) << c.arguments;
    EXPECT_EQ(ReadBytes(dir_ / "out.txt"), c.out) << c.arguments;
  }
}

// With --lemmas a word stands for every form of its lemma the files hold,
// each shown as the text writes it; a form sought finds its lemma's others.
TEST_F(Cli, ContextWithLemmasFindsEveryFormOfTheLemma) {
  if (Run("--lemmas --lang=ru " + (dir_ / "missing.txt")).status == 2) GTEST_SKIP() << "no dictionaries here";
  WriteBytes(dir_ / "a.txt", "Стол стоит. На столе книга,\nпод столом кот; стулья. Мне и меня.\n");
  EXPECT_EQ(Run("--context=стол --lemmas -f tsv --width=2 " + (dir_ / "a.txt")).out,
            "1\t\tСтол\t с\n1\tа \tстоле\t к\n2\tд \tстолом\t к\n");
  EXPECT_EQ(Run("--context=столу --lemmas -f tsv --width=2 " + (dir_ / "a.txt")).out,
            "1\t\tСтол\t с\n1\tа \tстоле\t к\n2\tд \tстолом\t к\n");
  EXPECT_EQ(Run("--context=я --lemmas -f tsv --width=2 " + (dir_ / "a.txt")).out, "2\t. \tМне\t и\n2\tи \tменя\t.\u21B5\n");
  // Without --lemmas, only the word as typed.
  EXPECT_EQ(Run("--context=стол -f tsv --width=2 " + (dir_ / "a.txt")).out, "1\t\tСтол\t с\n");
}

// A --context of several words finds them following one another inside a
// sentence, shown as written between the contexts before and after it.
TEST_F(Cli, ContextFindsAPhraseAsWrittenBesideWords) {
  WriteBytes(dir_ / "a.txt", "Жил-был старый,\r\nКОТ. Старый. Кот и старый кот.\n");
  const Outcome text = Run("--context='старый кот' --context=жил --width=4 " + (dir_ / "a.txt"));
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, "1:\tЖил\t-был\n1:был \tстарый,\u21B5КОТ\t. Ст\n2:т и \tстарый кот\t.\u21B5\n");
  const Outcome json = Run("--context='старый кот' -f json --width=1 -", "старый\tкот");
  EXPECT_EQ(json.out, "[\n{\"line\": 1, \"left\": \"\", \"word\": \"старый кот\", \"right\": \"\"}\n]\n");
  EXPECT_EQ(Run("--context='старый кот' -f tsv " + (dir_ / "b.txt"), "").status, 2);
  EXPECT_EQ(Run("--context='кот старый' " + (dir_ / "a.txt")).status, 1);
}
