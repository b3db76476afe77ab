/*
 * Checks the INI settings store: how LoadSettings reads and bounds the five count options, how bad
 * numbers are reported, and how SaveSettings rewrites a file in place. Saving keeps foreign lines,
 * line endings, byte-order mark and UTF-16 byte order. The extra sections for window place, ё
 * handling, word forms and phrase length are covered, as is where ChooseSettingsPath puts the
 * file. Each test works in its own TempDir. File contents are compared byte for byte with
 * ReadBytes.
 */
#include "settings/settings.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "files.h"
#include "settings/profile.h"
#include "failing_calls.h"

namespace {

// Positional CountOptions in the cases below follow this order: Lang, Min, Max, Repeat, Sort.
constexpr CountOptions kDefaults{.Lang = 2, .Min = 0, .Max = 0, .Repeat = 0, .Sort = 2};

std::string Ini(const std::string& body) { return "[Option]\r\n" + body; }

}  // namespace

TEST(Settings, LoadsAndBoundsTheStoredOptions) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // none: no file
    CountOptions options;
  };
  // Lang 7 falls back to the default 2, while Lang -5 becomes -1. Min is held at 99 and a negative
  // Max becomes 0. Decimals round half to even: 2.5 gives 2, 3.5 gives 4. Hexadecimal with $ or 0x
  // is taken only for Lang and Sort, and choices reject "1.0". The first of two equal keys wins.
  // Section and key names ignore case, and a bare CR ends a line.
  const Case cases[] = {
      {"no file", std::nullopt, kDefaults},
      {"empty file", "", kDefaults},
      {"all keys", Ini("Lang=0\r\nMin=3\r\nMax=15\r\nRepeat=2\r\nSort=1\r\n"), {0, 3, 15, 2, 1}},
      {"missing keys", Ini("Max=7\r\n"), {2, 0, 7, 0, 2}},
      {"Lang 7", Ini("Lang=7\r\n"), {2, 0, 0, 0, 2}},
      {"Lang -5", Ini("Lang=-5\r\n"), {-1, 0, 0, 0, 2}},
      {"Min 150, -3", Ini("Min=150\r\nMax=-3\r\n"), {2, 99, 0, 0, 2}},
      {"halves to even", Ini("Min=2.5\r\nMax=3.5\r\nRepeat=-0\r\n"), {2, 2, 4, 0, 2}},
      {"exponent", Ini("Min=1e1\r\nMax=1E-300\r\n"), {2, 10, 0, 0, 2}},
      // Beyond a double's range: the bound it passes, or 0 when it is too small.
      {"overflow", Ini("Min=1e400\r\nMax=-1e400\r\nRepeat=1e-400\r\n"), {2, 99, 0, 0, 2}},
      {"overflow by digits", Ini("Min=" + std::string(400, '9') + "\r\nMax=0.001e-400\r\nRepeat=-1E-999999999999999999999\r\n"), {2, 99, 0, 0, 2}},
      {"tiny mantissa, huge exponent", Ini("Min=0.0000001e+400\r\nMax=0.000e999999999999999999\r\n"), {2, 99, 0, 0, 2}},
      {"hexadecimal", Ini("Lang=$1\r\nSort=0x1\r\n"), {1, 0, 0, 0, 1}},
      {"0x alone is not hexadecimal", Ini("Sort=0x\r\n"), kDefaults},
      {"garbage choice", Ini("Lang=russian\r\nSort=1.0\r\n"), kDefaults},
      {"huge choice", Ini("Sort=99999999999999\r\n"), kDefaults},
      {"quotes and blanks", Ini("  Lang = \"1\"  \r\nMin='4'\r\n"), {1, 4, 0, 0, 2}},
      {"odd case", "[oPTION]\nlang=0\nSORT=0\n", {0, 0, 0, 0, 0}},
      {"CR only", "[Option]\rLang=1\rSort=0\r", {1, 0, 0, 0, 0}},
      {"other sections", "[Other]\r\nLang=0\r\n[Option]\r\nLang=1\r\n", {1, 0, 0, 0, 2}},
      {"keys twice", Ini("Lang=0\r\nLang=1\r\n"), {0, 0, 0, 0, 2}},
      {"comments", Ini(";Lang=0\r\nLang=1\r\n"), {1, 0, 0, 0, 2}},
      {"binary", std::string("\0\xFF[Option\x01]\n=\n\xC0=\x90\n", 15), kDefaults},
  };
  TempDir dir;
  for (const Case& c : cases) {
    // A separate file per case, so a case with no file finds nothing at its path.
    const std::string path = dir / (std::string(c.name) + ".ini");
    if (c.file) WriteBytes(path, *c.file);
    const LoadedSettings loaded = LoadSettings(path, '.');
    EXPECT_EQ(loaded.options, c.options) << c.name;
    // Every case above, even the binary one, loads without an error: values are bounded or
    // defaulted instead.
    EXPECT_FALSE(loaded.error) << c.name;
  }
}

TEST(Settings, NumbersUseTheLocalesDecimalSeparator) {
  TempDir dir;
  WriteBytes(dir / "a.ini", Ini("Min=4,5\r\nMax=5,5\r\n"));
  // With ',' as separator, 4,5 rounds to 4 and 5,5 to 6. With '.', the same text is rejected and
  // quoted as written.
  EXPECT_EQ(LoadSettings(dir / "a.ini", ',').options, (CountOptions{2, 4, 6, 0, 2}));
  EXPECT_EQ(*LoadSettings(dir / "a.ini", '.').error, "'4,5' is not a valid floating point value");
}

TEST(Settings, ABadNumberIsReportedAndTheKeysAfterItKeepTheirDefaults) {
  TempDir dir;
  // Each value is invalid for Max, including "0x10", though Lang and Sort take hexadecimal. Keys
  // before Max keep their values (Lang 0, Min 5). Max and the keys after it (Repeat 3, Sort 0)
  // stay at their defaults 0, 0 and 2.
  for (const std::string bad : {"abc", "", "1e", "nan", "inf", "0x10", "1.2.3", "٣"}) {
    WriteBytes(dir / "s.ini", Ini("Lang=0\r\nMin=5\r\nMax=" + bad + "\r\nRepeat=3\r\nSort=0\r\n"));
    const LoadedSettings loaded = LoadSettings(dir / "s.ini", '.');
    EXPECT_EQ(loaded.error, "'" + bad + "' is not a valid floating point value") << bad;
    EXPECT_EQ(loaded.options, (CountOptions{0, 5, 0, 0, 2})) << bad;
  }
}

TEST(Settings, ALongBadNumberIsQuotedShort) {
  TempDir dir;
  WriteBytes(dir / "s.ini", Ini("Min=" + std::string(5'000'000, '7') + "x\r\n"));
  // Only the first 40 characters are quoted, followed by an ellipsis.
  EXPECT_EQ(LoadSettings(dir / "s.ini", '.').error, "'" + std::string(40, '7') + "…' is not a valid floating point value");
  // Characters, not bytes, are counted.
  const std::string letters = "ёжик ёжик ёжик ёжик ёжик ёжик ёжик ёжик ";  // 40 characters
  WriteBytes(dir / "s.ini", Ini("Min=" + letters + "\r\n"));
  // The value's trailing blank is dropped, leaving 39 characters, which are quoted whole with no
  // ellipsis.
  EXPECT_EQ(LoadSettings(dir / "s.ini", '.').error, "'" + letters.substr(0, letters.size() - 1) + "' is not a valid floating point value");
  WriteBytes(dir / "s.ini", Ini("Min=" + letters + "!!\r\n"));
  // With "!!" the value is 42 characters, so the first 40, ending in the blank, are kept and
  // marked cut.
  EXPECT_EQ(LoadSettings(dir / "s.ini", '.').error, "'" + letters + "…' is not a valid floating point value");
}

// The bytes of a UTF-8 text as UTF-16 with a byte-order mark.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  // Each input byte becomes one 16-bit unit with a zero high byte, so only ASCII input is encoded
  // faithfully.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return bytes;
}

TEST(Settings, AUtf16FileIsReadAndSavedInUtf16) {
  TempDir dir;
  for (const bool bigEndian : {false, true}) {
    const std::string path = dir / "utf16.ini";
    WriteBytes(path, Utf16("; written by Notepad\r\n[Option]\r\nLang=0\r\nMin=3\r\nSort=1\r\n", bigEndian));
    EXPECT_EQ(LoadSettings(path, '.').options, (CountOptions{0, 3, 0, 0, 1})) << bigEndian;
    // Keys already present are rewritten in place. The missing Max and Repeat are appended after
    // the section's last key. The comment line and the file's byte order are kept.
    SaveSettings(path, {1, 4, 5, 6, 0});
    EXPECT_EQ(ReadBytes(path), Utf16("; written by Notepad\r\n[Option]\r\nLang=1\r\nMin=4\r\nSort=0\r\nMax=5\r\n"
                                      "Repeat=6\r\n", bigEndian))
        << bigEndian;
    EXPECT_EQ(LoadSettings(path, '.').options, (CountOptions{1, 4, 5, 6, 0})) << bigEndian;
  }
  // Characters beyond ASCII and beyond the BMP stay as they were.
  const std::string path = dir / "other.ini";
  WriteBytes(path, std::string("\xFF\xFE;\0\x16\x04=\0\x3D\xD8\x00\xDE\r\0\n\0", 16));
  ASSERT_TRUE(WriteProfileString(path, "Option", "Lang", "1"));
  // The first line is kept byte for byte. The new section follows in little-endian UTF-16, with
  // substr(2) dropping the second byte-order mark.
  EXPECT_EQ(ReadBytes(path), std::string("\xFF\xFE;\0\x16\x04=\0\x3D\xD8\x00\xDE\r\0\n\0", 16) +
                                 Utf16("[Option]\r\nLang=1\r\n", false).substr(2));
  EXPECT_EQ(ReadProfileString(path, "Option", "Lang", ""), "1");
}

TEST(Settings, SavingAFreshFileWritesTheFiveKeys) {
  TempDir dir;
  SaveSettings(dir / "new.ini", kDefaults);
  EXPECT_EQ(ReadBytes(dir / "new.ini"), "[Option]\r\nLang=2\r\nMin=0\r\nMax=0\r\nRepeat=0\r\nSort=2\r\n");
  // Saving writes values as given, without the bounds LoadSettings applies (Min 15, Max -5, Repeat
  // 99).
  SaveSettings(dir / "new.ini", {-1, 15, -5, 99, 0});
  EXPECT_EQ(ReadBytes(dir / "new.ini"), "[Option]\r\nLang=-1\r\nMin=15\r\nMax=-5\r\nRepeat=99\r\nSort=0\r\n");
}

TEST(Settings, SavingKeepsEveryOtherLine) {
  TempDir dir;
  const std::string path = dir / "edited.ini";
  WriteBytes(path,
             "; my settings\n"
             "[Window]\n"
             "Left=10\n"
             "\n"
             "[option]\n"
             "sort = 1\n"
             "Extra=yes\n"
             "\n"
             "[Last]\n"
             "Key=value");
  // Inside the existing section, "sort = 1" becomes "Sort=2" and keeps the file's LF ending. The
  // four new keys go after the section's last key, before the blank line, and end in CR LF. Every
  // other line, the lower-case section name included, is untouched.
  SaveSettings(path, kDefaults);
  EXPECT_EQ(ReadBytes(path),
            "; my settings\n"
            "[Window]\n"
            "Left=10\n"
            "\n"
            "[option]\n"
            "Sort=2\n"
            "Extra=yes\n"
            "Lang=2\r\n"
            "Min=0\r\n"
            "Max=0\r\n"
            "Repeat=0\r\n"
            "\n"
            "[Last]\n"
            "Key=value");
  EXPECT_EQ(LoadSettings(path, '.').options, kDefaults);
}

TEST(Settings, AddsTheSectionAfterALastLineWithoutBreak) {
  TempDir dir;
  WriteBytes(dir / "s.ini", "[Other]\nA=1");
  ASSERT_TRUE(WriteProfileString(dir / "s.ini", "Option", "Lang", "0"));
  // A CR LF is added first, so the new section starts on its own line.
  EXPECT_EQ(ReadBytes(dir / "s.ini"), "[Other]\nA=1\r\n[Option]\r\nLang=0\r\n");
}

TEST(Settings, AFailedWriteNamesTheFileAndKeepsTheOldOne) {
  TempDir dir;
  // A folder that cannot be made: a file stands in its place.
  WriteBytes(dir / "file", "");
  // The save cannot create the folder because a regular file occupies that name.
  const std::string underAFile = dir / "file/Tallyvane.ini";
  try {
    SaveSettings(underAFile, kDefaults);
    FAIL() << "no error";
  } catch (const SettingsError& error) {
    // The message names the full path that could not be written.
    EXPECT_EQ(std::string(error.what()), "Unable to write to " + underAFile);
  }
  // A settings path that is a folder cannot be replaced; the folder stays.
  std::filesystem::create_directory(dir / "Tallyvane.ini");
  EXPECT_THROW(SaveSettings(dir / "Tallyvane.ini", kDefaults), SettingsError);
  // The failed save must not remove the folder in its way.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Tallyvane.ini"));
}

TEST(Settings, AUtf8FileWithAByteOrderMarkIsHonouredAndKeepsItsMark) {
  TempDir dir;
  const std::string path = dir / "bom.ini";
  WriteBytes(path, "\xEF\xBB\xBF[Option]\r\nLang=0\r\nMin=3\r\nMax=0\r\nRepeat=0\r\nSort=1\r\n");
  EXPECT_EQ(LoadSettings(path, '.').options, (CountOptions{0, 3, 0, 0, 1}));
  SaveSettings(path, {1, 4, 5, 6, 0});
  // The mark and the CR LF endings come back unchanged, and every key is updated in place.
  EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF[Option]\r\nLang=1\r\nMin=4\r\nMax=5\r\nRepeat=6\r\nSort=0\r\n");
}

TEST(Settings, AFileThatCannotBeReadIsNotRewritten) {
  TempDir dir;
  const std::string path = dir / "Tallyvane.ini";
  const std::string mine = "; mine\r\n[Window]\r\nLeft=10\r\n[Option]\r\nLang=0\r\n";
  WriteBytes(path, mine);
  std::optional<std::string> error;
  {
    // SimulatedCalls puts the call table back when this block ends, so the failing read applies
    // only to the one save.
    const SimulatedCalls restore;
    Calls().read = FailingRead;
    try {
      SaveSettings(path, kDefaults);
    } catch (const SettingsError& e) {
      error = e.what();
    }
  }
  EXPECT_EQ(error, "Unable to write to " + path);
  // A save that cannot read the old file must not write it, or the [Window] section and comment
  // would be lost. The error is the same as for a failed write.
  EXPECT_EQ(ReadBytes(path), mine);
}

TEST(Settings, AHugeFileIsReadAndWrittenOnceASave) {
  TempDir dir;
  const std::string path = dir / "Tallyvane.ini";
  // 20 << 20 is 20,971,520 CR bytes, each an empty line when CR alone ends lines.
  const std::string blank(20 << 20, '\r');  // twenty million empty lines
  WriteBytes(path, blank);
  countedBytes = 0;
  {
    const SimulatedCalls restore;
    Calls().write = CountedWrite;
    SaveSettings(path, kDefaults);
  }
  const std::string saved = ReadBytes(path);
  EXPECT_EQ(saved, blank + "[Option]\r\nLang=2\r\nMin=0\r\nMax=0\r\nRepeat=0\r\nSort=2\r\n");
  // The bytes passed to write equal the final size, so no part of the file was written twice.
  EXPECT_EQ(countedBytes, saved.size());
  EXPECT_EQ(LoadSettings(path, '.').options, kDefaults);
}

TEST(Settings, TheWindowsPlaceIsKeptInASectionOfItsOwn) {
  TempDir dir;
  const std::string path = dir / "Tallyvane.ini";
  EXPECT_EQ(LoadWindowPlace(path), std::nullopt);
  const WindowPlace place{.left = 10, .top = -20, .width = 800, .height = 600, .maximized = true};
  SaveSettings(path, kDefaults, place);
  // The place goes into a [Window] section after [Option]. A negative Top is kept and Maximized is
  // stored as 1.
  EXPECT_EQ(ReadBytes(path), "[Option]\r\nLang=2\r\nMin=0\r\nMax=0\r\nRepeat=0\r\nSort=2\r\n"
                             "[Window]\r\nLeft=10\r\nTop=-20\r\nWidth=800\r\nHeight=600\r\nMaximized=1\r\n");
  EXPECT_EQ(LoadWindowPlace(path), place);
  EXPECT_EQ(LoadSettings(path, '.').options, kDefaults);
  // A place with a key missing or not a number is no place.
  WriteBytes(path, "[Window]\r\nLeft=10\r\nTop=x\r\nWidth=800\r\nHeight=600\r\nMaximized=0\r\n");
  // Top is not a number, so the whole place is rejected.
  EXPECT_EQ(LoadWindowPlace(path), std::nullopt);
}

TEST(Settings, YoAsEIsKeptInASectionOfItsOwnOnlyWhileSet) {
  TempDir dir;
  const std::string path = dir / "Tallyvane.ini";
  CountOptions options = kDefaults;
  options.YoAsE = true;
  SaveSettings(path, options);
  EXPECT_EQ(ReadBytes(path), "[Option]\r\nLang=2\r\nMin=0\r\nMax=0\r\nRepeat=0\r\nSort=2\r\n[Letters]\r\nYoAsE=1\r\n");
  EXPECT_EQ(LoadSettings(path, '.').options, options);
  SaveSettings(path, kDefaults);
  // Clearing YoAsE removes the key but leaves the empty [Letters] header.
  EXPECT_EQ(ReadBytes(path), "[Option]\r\nLang=2\r\nMin=0\r\nMax=0\r\nRepeat=0\r\nSort=2\r\n[Letters]\r\n");
  EXPECT_EQ(LoadSettings(path, '.').options, kDefaults);
  WriteBytes(path, "[Letters]\r\nYoAsE=yes\r\n");  // only 1 sets it
  // Only 1 sets it; "yes" leaves it false.
  EXPECT_FALSE(LoadSettings(path, '.').options.YoAsE);
}

TEST(Settings, WordFormsAreKeptInASectionOfTheirOwnOnlyWhileSet) {
  TempDir dir;
  const std::string path = dir / "Tallyvane.ini";
  CountOptions options = kDefaults;
  options.Lemmas = true;
  // The lemma list path is stored as given, non-ASCII letters included.
  SaveSettings(path, options, std::nullopt, "/home/u/леммы.txt");
  EXPECT_EQ(ReadBytes(path), "[Option]\r\nLang=2\r\nMin=0\r\nMax=0\r\nRepeat=0\r\nSort=2\r\n"
                             "[WordForms]\r\nLemmas=1\r\nLemmaList=/home/u/леммы.txt\r\n");
  const LoadedSettings loaded = LoadSettings(path, '.');
  EXPECT_EQ(loaded.options, options);
  EXPECT_EQ(loaded.lemmaList, "/home/u/леммы.txt");
  SaveSettings(path, kDefaults);
  // With Lemmas off, both keys go and LemmaList loads back as empty.
  EXPECT_EQ(ReadBytes(path), "[Option]\r\nLang=2\r\nMin=0\r\nMax=0\r\nRepeat=0\r\nSort=2\r\n[WordForms]\r\n");
  EXPECT_EQ(LoadSettings(path, '.').lemmaList, "");
}

TEST(Settings, ThePhraseLengthIsKeptInASectionOfItsOwnOnlyWhileSet) {
  TempDir dir;
  const std::string path = dir / "Tallyvane.ini";
  // The seventh argument is the phrase length. Leaving it out saves 0 and removes the Words key.
  SaveSettings(path, kDefaults, std::nullopt, {}, std::nullopt, {}, 3);
  EXPECT_EQ(ReadBytes(path), "[Option]\r\nLang=2\r\nMin=0\r\nMax=0\r\nRepeat=0\r\nSort=2\r\n[Phrases]\r\nWords=3\r\n");
  EXPECT_EQ(LoadSettings(path, '.').phraseLength, 3);
  EXPECT_EQ(LoadSettings(path, '.').options, kDefaults);
  SaveSettings(path, kDefaults);  // words again
  EXPECT_EQ(ReadBytes(path), "[Option]\r\nLang=2\r\nMin=0\r\nMax=0\r\nRepeat=0\r\nSort=2\r\n[Phrases]\r\n");
  EXPECT_EQ(LoadSettings(path, '.').phraseLength, 0);
  // An older file, a missing key or a value no list offers: words.
  const std::pair<const char*, int> cases[] = {
      {"[Option]\r\nLang=1\r\n", 0},        {"[Phrases]\r\nWords=5\r\n", 5}, {"[Phrases]\r\nWords=2\r\n", 2},
      {"[Phrases]\r\nWords=6\r\n", 0},      {"[Phrases]\r\nWords=1\r\n", 0}, {"[Phrases]\r\nWords=-3\r\n", 0},
      {"[Phrases]\r\nWords=two\r\n", 0},    {"[Phrases]\r\nWords=\r\n", 0},  {"[phrases]\nwords=4\n", 4},
      {"[Phrases]\r\nWords=3x\r\n", 0},
  };
  for (const auto& [file, length] : cases) {
    WriteBytes(path, file);
    EXPECT_EQ(LoadSettings(path, '.').phraseLength, length) << file;
  }
}

TEST(Settings, ThePathIsBesideTheProgram) {
  EXPECT_EQ(SettingsPathIn("/opt/tally"), "/opt/tally/Tallyvane.ini");
  // The default path sits beside the running executable, found through /proc/self/exe.
  EXPECT_EQ(SettingsPath(), (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Tallyvane.ini").string());
}

// Sets an environment variable for one test, and puts it back.
class ScopedEnv {
 public:
  // old_ is set only when the variable exists, so the destructor can tell "was unset" from "was
  // empty". A null value unsets it.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // Restores the old value, or unsets the variable when it had none.
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object; string literals are used here.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Settings, AProgramInAFolderItCannotWriteKeepsThemInTheUsersConfigFolder) {
  TempDir dir;
  const ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").c_str());
  // Carried on a stick: a folder the program can write.
  EXPECT_EQ(ChooseSettingsPath(dir.path().string()), dir / "Tallyvane.ini");
  // Installed: /proc/self cannot be written, not even by root.
  const std::string path = ChooseSettingsPath("/proc/self");
  // When the program's folder cannot be written, the file goes under XDG_CONFIG_HOME in a
  // Tallyvane folder.
  EXPECT_EQ(path, dir / "config/Tallyvane/Tallyvane.ini");
  // Installed with the system's programs, even when run by root.
  EXPECT_EQ(ChooseSettingsPath("/usr/bin"), path);
  // Installed into a prefix the user can write, such as ~/.local: its data
  // folder stands beside bin/.
  std::filesystem::create_directories(dir / "local/bin");
  std::filesystem::create_directories(dir / "local/share/tallyvane");
  // bin is writable here, but the share/tallyvane folder beside it marks an installed prefix, so
  // the config folder is chosen.
  EXPECT_EQ(ChooseSettingsPath(dir / "local/bin"), path);
  WriteBytes(dir / "local/bin/Tallyvane.ini", "[Option]\r\n");  // unless a file is there already
  // A settings file already in the program's folder takes precedence over the config folder.
  EXPECT_EQ(ChooseSettingsPath(dir / "local/bin"), dir / "local/bin/Tallyvane.ini");
  // The folder is made on the first save.
  const CountOptions options{.Lang = lnEnglish, .Min = 3, .Max = 0, .Repeat = 1, .Sort = soCount};
  // The Tallyvane folder under config does not exist yet; the save creates it.
  SaveSettings(path, options);
  EXPECT_EQ(LoadSettings(path, '.').options, options);

  {
    const ScopedEnv relative("XDG_CONFIG_HOME", "config");  // not absolute: ignored
    const ScopedEnv home("HOME", dir.path().c_str());
    // A relative XDG_CONFIG_HOME is skipped in favour of HOME/.config.
    EXPECT_EQ(ChooseSettingsPath("/proc/self"), dir / ".config/Tallyvane/Tallyvane.ini");
  }
  if (::geteuid() != 0) {  // root may write any folder
    std::filesystem::create_directory(dir / "stick");
    WriteBytes(dir / "stick/Tallyvane.ini", "[Option]\r\n");
    // Owner read and execute only, so the folder cannot be written but its file can still be
    // found.
    std::filesystem::permissions(dir / "stick", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(ChooseSettingsPath(dir / "stick"), dir / "stick/Tallyvane.ini");  // a file that is there is used
    // Write permission is restored so TempDir can delete the folder.
    std::filesystem::permissions(dir / "stick", std::filesystem::perms::owner_all);
  }
}
