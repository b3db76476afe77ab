// Fuzz targets stop at the first broken promise.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#define FUZZ_CHECK(condition)                                                     \
  do {                                                                            \
    if (!(condition)) {                                                           \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                               \
    }                                                                             \
  } while (0)

// A file for a target's inputs, `name` in a folder of the target's own that
// is removed when the target ends.
inline std::string ScratchFile(const std::string& name) {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallyvane-fuzz-XXXXXX").string();
    static std::string made = ::mkdtemp(pattern.data()) ? pattern : std::string();
    std::atexit([] {
      std::error_code ignored;
      if (!made.empty()) std::filesystem::remove_all(made, ignored);
    });
    return made;
  }();
  return folder + "/" + name;
}
