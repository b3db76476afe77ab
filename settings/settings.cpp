#include "settings/settings.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cmath>
#include <filesystem>

#include "platform/filewrite.h"
#include "settings/profile.h"

namespace {

constexpr const char* kSection = "Option";
constexpr const char* kWindowSection = "Window";  // the main window's place, apart from the options
constexpr const char* kLettersSection = "Letters";  // how letters are told apart, beside the five options
constexpr const char* kWordFormsSection = "WordForms";  // word forms grouped, and by whose list
constexpr const char* kRecentSection = "Recent";  // the files opened last
constexpr const char* kStopWordsSection = "StopWords";  // stop words left out, and by whose list
constexpr const char* kPhrasesSection = "Phrases";  // runs of words listed in place of words

// The keys of the recent files, kept for as long as the program runs: a
// profile entry holds its key by view.
const std::vector<std::string>& RecentKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> names;
    for (std::size_t i = 1; i <= kRecentFiles; ++i) names.push_back("File" + std::to_string(i));
    return names;
  }();
  return keys;
}
constexpr const char* kFileName = "Tallyvane.ini";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number as Delphi-era programs store it: decimal, or hexadecimal
// after "$" or, in text longer than 2 characters, after "0x".
std::optional<int> WholeNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.starts_with('$')) {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc() || ptr != end || text.front() == '-' || text.front() == '+') {
    return std::nullopt;
  }
  value = negative ? -value : value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// The power of ten of a plain decimal number's first significant digit, as
// in 1.5e3 -> 3 and 0.02 -> -2, saturating far beyond any double's range.
long long DecimalExponent(std::string_view plain) {
  const std::size_t e = std::min(plain.find_first_of("eE"), plain.size());
  long long exponent = 0;
  std::string_view digits = plain.substr(e + (e < plain.size()));
  const bool negative = digits.starts_with('-');
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  for (char c : digits) exponent = std::min<long long>(exponent * 10 + (c - '0'), 1LL << 40);
  if (negative) exponent = -exponent;
  const std::string_view mantissa = plain.substr(0, e);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  return exponent + (first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point));
}

// A floating-point number: blanks, a sign, digits with the locale's decimal
// separator, an exponent. No "inf", "nan" or hexadecimal.
std::optional<double> FloatNumber(std::string_view text, char separator) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string plain;
  std::size_t at = 0;
  const auto take = [&](auto accept) {
    const std::size_t from = at;
    while (at < text.size() && accept(text[at])) ++at;
    plain.append(text.substr(from, at - from));
    return at - from;
  };
  const auto sign = [](char c) { return c == '-' || c == '+'; };
  if (at < text.size() && sign(text[at])) plain += text[at++];
  std::size_t digits = take(IsDigit);
  if (at < text.size() && text[at] == separator) {
    plain += '.';
    ++at;
    digits += take(IsDigit);
  }
  if (digits == 0) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    plain += text[at++];
    if (at < text.size() && sign(text[at])) plain += text[at++];
    if (take(IsDigit) == 0) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  if (plain.front() == '+') plain.erase(0, 1);
  // Far beyond a double's range, too large or too small, as the power of ten
  // of its first digit tells (0.001e-400 is tiny, 1000e400 huge); the number's
  // sign stays. Deciding it here also spares converting a million digits.
  const long long exponent = DecimalExponent(plain);
  const double signOf = plain.front() == '-' ? -1.0 : 1.0;
  if (exponent > 400) return signOf * HUGE_VAL;
  if (exponent < -400) return signOf * 0.0;
  double value = 0;
  const auto [ptr, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ptr != plain.data() + plain.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) return signOf * (exponent > 0 ? HUGE_VAL : 0.0);
  if (error != std::errc()) return std::nullopt;
  return value;
}

int LoadChoice(const std::optional<std::string>& stored) {
  return BoundChoice(WholeNumber(stored.value_or("2")).value_or(2));
}

// "'<text>' is not a valid floating point value", quoting at most the text's
// first 40 characters, then «…».
std::string NotANumberMessage(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::size_t characters = 0, at = 0;
  for (; at < text.size(); ++at) {
    const bool starts = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;  // not a UTF-8 continuation
    if (starts && characters++ == kShown) break;
  }
  std::string message = "'";
  message.append(text.substr(0, at));
  if (at < text.size()) message.append("…");
  message.append("' is not a valid floating point value");
  return message;
}

}  // namespace

int BoundChoice(long long index) { return static_cast<int>(std::clamp<long long>(index, -1, 2)); }

int BoundNumber(double value) {
  if (std::isnan(value)) return 0;
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  return static_cast<int>(std::clamp(std::nearbyint(value), 0.0, 99.0));
}

std::string SettingsPathIn(const std::string& folder) {
  return (std::filesystem::path(folder) / kFileName).string();
}

std::string SettingsPath() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return SettingsPathIn(error ? "." : executable.parent_path().string());
}

std::string ConfigHome() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  return (std::filesystem::path(home && *home ? home : "/") / ".config").string();
}

namespace {

// A folder of the system's programs, where a program run by root could write
// but should not leave a settings file.
bool SystemFolder(const std::string& folder) {
  for (const char* system : {"/usr/", "/bin/", "/sbin/"}) {
    if ((folder + "/").starts_with(system)) return true;
  }
  return false;
}

// An installed program has its data folder, share/tallyvane, beside its bin/.
bool Installed(const std::string& programFolder) {
  std::error_code error;
  return std::filesystem::is_directory(std::filesystem::path(programFolder) / ".." / "share" / "tallyvane", error);
}

// The words of a phrase listed: 2 to 5; anything else, or nothing, lists words.
int LoadPhraseLength(const std::optional<std::string>& stored) {
  for (int n = kFewestInNgram; n <= kMostInNgram; ++n) {
    if (stored == std::to_string(n)) return n;
  }
  return 0;
}

}  // namespace

std::string ChooseSettingsPath(const std::string& programFolder) {
  const std::string beside = SettingsPathIn(programFolder);
  if (::access(beside.c_str(), F_OK) == 0) return beside;
  if (!SystemFolder(programFolder) && !Installed(programFolder) && ::access(programFolder.c_str(), W_OK) == 0) {
    return beside;
  }
  return SettingsPathIn((std::filesystem::path(ConfigHome()) / "Tallyvane").string());
}

LoadedSettings LoadSettings(const std::string& path, char decimalSeparator) {
  // The options and the letters' key in one pass over the file.
  const std::vector<std::optional<std::string>> stored = ReadProfileKeys(
      path, {{kSection, "Lang"}, {kSection, "Min"}, {kSection, "Max"}, {kSection, "Repeat"}, {kSection, "Sort"},
             {kLettersSection, "YoAsE"}, {kWordFormsSection, "Lemmas"}, {kWordFormsSection, "LemmaList"},
             {kStopWordsSection, "On"}, {kStopWordsSection, "List"}, {kPhrasesSection, "Words"}});
  LoadedSettings loaded;
  CountOptions& options = loaded.options;
  options.Lang = LoadChoice(stored[0]);
  int* const numbers[] = {&options.Min, &options.Max, &options.Repeat};
  for (std::size_t i = 0; i < 3; ++i) {
    static const std::string kZero = "0";
    const std::string& text = stored[i + 1] ? *stored[i + 1] : kZero;
    const std::optional<double> value = FloatNumber(text, decimalSeparator);
    if (!value) {
      loaded.error = NotANumberMessage(text);
      return loaded;
    }
    *numbers[i] = BoundNumber(*value);
  }
  options.Sort = LoadChoice(stored[4]);
  // 1 counts ё as е; anything else, or nothing, keeps them apart.
  options.YoAsE = stored[5] == std::optional<std::string>("1");
  options.Lemmas = stored[6] == std::optional<std::string>("1");
  loaded.lemmaList = stored[7].value_or("");
  loaded.stopWords = {.on = stored[8] == std::optional<std::string>("1"), .list = stored[9].value_or("")};
  loaded.phraseLength = LoadPhraseLength(stored[10]);
  return loaded;
}

LoadedSettings LoadSettings(const std::string& path) {
  const char* point = std::localeconv()->decimal_point;
  return LoadSettings(path, point && *point ? *point : '.');
}

std::optional<WindowPlace> LoadWindowPlace(const std::string& path) {
  const std::vector<std::optional<std::string>> stored =
      ReadProfileStrings(path, kWindowSection, {"Left", "Top", "Width", "Height", "Maximized"});
  std::optional<int> numbers[5];
  for (std::size_t i = 0; i < 5; ++i) {
    if (!stored[i] || !(numbers[i] = WholeNumber(*stored[i]))) return std::nullopt;
  }
  return WindowPlace{*numbers[0], *numbers[1], *numbers[2], *numbers[3], *numbers[4] != 0};
}

std::vector<std::string> LoadRecentFiles(const std::string& path) {
  const std::vector<std::string_view> keys(RecentKeys().begin(), RecentKeys().end());
  std::vector<std::string> files;
  for (std::optional<std::string>& file : ReadProfileStrings(path, kRecentSection, keys)) {
    if (file && !file->empty()) files.push_back(std::move(*file));
  }
  return files;
}

void SaveSettings(const std::string& path, const CountOptions& options, const std::optional<WindowPlace>& place,
                  const std::string& lemmaList, const std::optional<std::vector<std::string>>& recentFiles,
                  const StopWordChoice& stopWords, int phraseLength) {
  // A failure here shows as the first key that cannot be written.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  const std::optional<std::string> kSet = "1";
  std::vector<ProfileEntry> entries = {{kSection, "Lang", std::to_string(options.Lang)},
                                       {kSection, "Min", std::to_string(options.Min)},
                                       {kSection, "Max", std::to_string(options.Max)},
                                       {kSection, "Repeat", std::to_string(options.Repeat)},
                                       {kSection, "Sort", std::to_string(options.Sort)},
                                       // Only while set: a file stays as it was for those who never set it.
                                       {kLettersSection, "YoAsE", options.YoAsE ? kSet : std::nullopt},
                                       {kWordFormsSection, "Lemmas", options.Lemmas ? kSet : std::nullopt},
                                       {kWordFormsSection, "LemmaList",
                                        lemmaList.empty() ? std::nullopt : std::optional(lemmaList)},
                                       {kStopWordsSection, "On", stopWords.on ? kSet : std::nullopt},
                                       {kStopWordsSection, "List",
                                        stopWords.list.empty() ? std::nullopt : std::optional(stopWords.list)},
                                       {kPhrasesSection, "Words",
                                        phraseLength > 0 ? std::optional(std::to_string(phraseLength)) : std::nullopt}};
  if (place) {
    entries.push_back({kWindowSection, "Left", std::to_string(place->left)});
    entries.push_back({kWindowSection, "Top", std::to_string(place->top)});
    entries.push_back({kWindowSection, "Width", std::to_string(place->width)});
    entries.push_back({kWindowSection, "Height", std::to_string(place->height)});
    entries.push_back({kWindowSection, "Maximized", place->maximized ? "1" : "0"});
  }
  if (recentFiles) {
    for (std::size_t i = 0; i < kRecentFiles; ++i) {
      entries.push_back({kRecentSection, RecentKeys()[i],
                         i < recentFiles->size() ? std::optional((*recentFiles)[i]) : std::nullopt});
    }
  }
  if (!WriteProfileStrings(path, entries)) throw SettingsError("Unable to write to " + FullFileName(path));
}
