// Where words occur in each of a run's texts, for a dispersion plot: each
// occurrence's place, as a share of its text's length, and its line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "count/concordance.h"
#include "count/textio.h"

struct DispersionStrip {
  std::string name;          // the file as the user gave it
  std::uint64_t length = 0;  // the text's length, in the characters the count reads
  struct Occurrence {
    std::uint64_t at = 0;    // the word's first character
    std::uint64_t line = 0;  // 1 for the first
  };
  std::vector<Occurrence> occurrences;
};

// Each file's strip, in the order given; a file that cannot be read is
// handed to `unreadable` and left out.
std::vector<DispersionStrip> FindDispersion(const std::vector<std::string>& files, TextEncoding encoding,
                                            const SoughtWords& sought, const CountOptions& options,
                                            const std::function<void(const FileError&)>& unreadable);

// One text's strip: `text` read once, its length taken as it passes.
DispersionStrip DispersionOf(std::string name, const Text& text, const SoughtWords& sought,
                             const CountOptions& options);
