// Loads a settings file and prints how long that took and what it found;
// bench/run feeds it large files of odd shapes.
#include <chrono>
#include <cstdio>

#include "settings/settings.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: settings_bench FILE\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const LoadedSettings loaded = LoadSettings(argv[1], '.');
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.3f s, Min=%d, message %zu bytes\n", took.count(), loaded.options.Min,
              loaded.error ? loaded.error->size() : 0);
  return 0;
}
