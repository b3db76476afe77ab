// Loading and saving the settings on any file: loading never throws; every
// option stays in its control's bounds; an error appears exactly for the
// first of Min, Max and Repeat whose stored text is not a number (judged by
// strtod, not by the loader's parser), quoting it shortened; and saving what
// was loaded loads again the same, without error.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "check.h"
#include "settings/profile.h"
#include "settings/settings.h"

namespace {

// What a stored number loads as; none for a text that is not a number: after
// blanks are trimmed, only digits, signs, '.' and exponents, and strtod takes
// it all (which rules out "1e", ".", "1 2" and "--1").
std::optional<int> ModelNumber(const std::string& stored) {
  const std::size_t first = stored.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const std::string text = stored.substr(first, stored.find_last_not_of(' ') + 1 - first);
  if (text.find_first_not_of("0123456789+-.eE") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);  // the C locale: '.' separates
  if (end != text.c_str() + text.size()) return std::nullopt;
  return static_cast<int>(std::clamp(std::nearbyint(value), 0.0, 99.0));
}

std::string ModelMessage(const std::string& text) {
  std::size_t at = 0, count = 0;
  for (; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && ++count > 40) break;
  }
  return "'" + text.substr(0, at) + (at < text.size() ? "…" : "") + "' is not a valid floating point value";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = ScratchFile("Tallyvane.ini");
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  LoadedSettings loaded;
  try {
    loaded = LoadSettings(path, '.');
  } catch (...) {
    FUZZ_CHECK(!"LoadSettings threw");
  }
  const CountOptions& o = loaded.options;
  FUZZ_CHECK(o.Lang >= -1 && o.Lang <= 2 && o.Sort >= -1 && o.Sort <= 2);
  for (int value : {o.Min, o.Max, o.Repeat}) FUZZ_CHECK(value >= 0 && value <= 99);

  std::optional<std::string> error;
  int expected[3] = {0, 0, 0};
  const char* const keys[3] = {"Min", "Max", "Repeat"};
  for (int i = 0; i < 3 && !error; ++i) {
    const std::string text = ReadProfileString(path, "Option", keys[i], "0");
    const std::optional<int> value = ModelNumber(text);
    if (value) {
      expected[i] = *value;
    } else {
      error = ModelMessage(text);
    }
  }
  FUZZ_CHECK(loaded.error == error);
  FUZZ_CHECK(o.Min == expected[0] && o.Max == expected[1] && o.Repeat == expected[2]);
  if (error) FUZZ_CHECK(o.Sort == 2);  // the keys after a bad number keep their defaults

  SaveSettings(path, o);
  const LoadedSettings again = LoadSettings(path, '.');
  FUZZ_CHECK(!again.error);
  FUZZ_CHECK(again.options == o);
  return 0;
}
