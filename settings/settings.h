// The settings file Tallyvane.ini: the five options kept between runs.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "count/options.h"

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings file in `folder`, normally the running program's folder.
std::string SettingsPathIn(const std::string& folder);
// The settings file beside the running executable.
std::string SettingsPath();

// Where the program in `programFolder` keeps its settings: beside it when the
// file is there already, or when the program is not installed (a build
// folder, a copy carried on a stick: no share/tallyvane beside its folder)
// and the folder can be written and is not a system folder such as /usr/bin,
// which root could write; otherwise in the user's configuration folder,
// $XDG_CONFIG_HOME or ~/.config, under Tallyvane/.
std::string ChooseSettingsPath(const std::string& programFolder);

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, otherwise $HOME/.config.
std::string ConfigHome();

// «Без служебных слов»: the stop words left out of the list, and the user's
// own list of them beside the program's, when one is chosen.
struct StopWordChoice {
  bool on = false;
  std::string list;
  bool operator==(const StopWordChoice&) const = default;
};

struct LoadedSettings {
  CountOptions options;
  std::string lemmaList;  // the user's own lemma list, when one is chosen
  StopWordChoice stopWords;  // of the section "StopWords": On and List
  int phraseLength = 0;  // of the section "Phrases", Words: 2 to 5 words in a run, 0 for words
  // "'<text>' is not a valid floating point value" for a stored number that
  // is not one; the keys after it keep their defaults.
  std::optional<std::string> error;
};

// Reads Lang, Min, Max, Repeat and Sort, in that order, and bounds them as the
// window's controls do; then YoAsE, of a section of its own, "Letters" (1:
// ё counts as е); then Lemmas (1: word forms grouped) and LemmaList (the
// user's list), of the section "WordForms". `decimalSeparator` is the user's locale's.
LoadedSettings LoadSettings(const std::string& path, char decimalSeparator);
LoadedSettings LoadSettings(const std::string& path);

// Writes the five keys in the same order, and YoAsE, Lemmas, LemmaList and
// the phrases' Words (each only while set), with one read and one write of the
// file, creating its folder when it is missing. Throws SettingsError "Unable
// to write to <full name>" when the file cannot be read or written; it is
// then left as it was.
// Where the main window stood when it closed, in a section of its own,
// "Window": its left and top and its size, without the window manager's frame,
// and whether it was maximized.
struct WindowPlace {
  int left = 0, top = 0, width = 0, height = 0;
  bool maximized = false;
  bool operator==(const WindowPlace&) const = default;
};

// None when the section or any of its keys is missing or not a whole number.
std::optional<WindowPlace> LoadWindowPlace(const std::string& path);

// The files opened last, newest first, in a section of their own, "Recent"
// (File1 to File10); the names as they were opened, in UTF-8.
constexpr std::size_t kRecentFiles = 10;
std::vector<std::string> LoadRecentFiles(const std::string& path);

// `recentFiles`: none given, the section is left as it is.
void SaveSettings(const std::string& path, const CountOptions& options,
                  const std::optional<WindowPlace>& place = std::nullopt, const std::string& lemmaList = {},
                  const std::optional<std::vector<std::string>>& recentFiles = std::nullopt,
                  const StopWordChoice& stopWords = {}, int phraseLength = 0);

// The bounds of the option controls: a choice of -1 (nothing) to 2, a number
// rounded half to even and kept to 0-99.
int BoundChoice(long long index);
int BoundNumber(double value);
