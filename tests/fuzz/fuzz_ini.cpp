// The INI functions on any file: a key written reads back as written, and the
// other keys read as before.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "check.h"
#include "settings/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The path is made once for the process, in a folder removed when the target ends; each run
  // overwrites the same file.
  static const std::string path = ScratchFile("text.ini");
  if (size < 2) return 0;
  static const char* const kSections[] = {"Option", "option", "Other", "x"};
  static const char* const kKeys[] = {"Lang", "lang", "Min", "Sort", "a b"};
  const char* section = kSections[data[0] % 4];
  const char* key = kKeys[data[1] % 5];
  // Depends on the input's size and top bit, e.g. a 10-byte input with data[0] = 0x81 writes "v10
  // w" to key "option"/kKeys[data[1] % 5], so the value may hold a blank.
  const std::string value = "v" + std::to_string(size) + (data[0] & 0x80 ? " w" : "");
  const std::string_view file(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(file.data(), static_cast<std::streamsize>(file.size()));

  std::string before[4][5];
  for (int s = 0; s < 4; ++s) {
    for (int k = 0; k < 5; ++k) before[s][k] = ReadProfileString(path, kSections[s], kKeys[k], "<none>");
  }
  FUZZ_CHECK(WriteProfileString(path, section, key, value));
  FUZZ_CHECK(ReadProfileString(path, section, key, "<none>") == value);
  // Names match when they have equal length and their bytes agree once 0x20 is OR-ed in, so
  // "Option" and "option" count as one section.
  const auto same = [](const char* a, const char* b) {
    return std::string(a).size() == std::string(b).size() &&
           std::equal(a, a + std::string(a).size(), b, [](char x, char y) { return (x | 0x20) == (y | 0x20); });
  };
  for (int s = 0; s < 4; ++s) {
    for (int k = 0; k < 5; ++k) {
      // Skips the pair just written, under either spelling, since only its value may change.
      if (same(kSections[s], section) && same(kKeys[k], key)) continue;
      FUZZ_CHECK(ReadProfileString(path, kSections[s], kKeys[k], "<none>") == before[s][k]);
    }
  }
  return 0;
}
