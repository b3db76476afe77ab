// Where words occur, on any bytes with any letters and any context width,
// the text handed over in pieces cut anywhere, against the plain model: every
// occurrence of the words sought, its line, its word as the text has it and
// the text either side.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "count/concordance.h"
#include "model.h"

namespace {

std::uint32_t Next(std::uint32_t& seed) {
  seed = seed * 1103515245 + 12345;
  return seed >> 16;
}

// The text's distinct words as the model lists them, in small letters.
std::vector<std::string> ModelWords(std::string_view text, const CountOptions& options) {
  std::set<std::string> words;
  for (const model::Occurrence& o : model::Occurrences(text, options, {}, 0, true)) words.insert(o.small);
  return {words.begin(), words.end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const CountOptions options{.Lang = data[0] % 4 - 1, .YoAsE = (data[0] & 0x80) != 0};
  const std::size_t width = data[1] % 24;
  std::uint32_t seed = data[2] | std::uint32_t{data[3]} << 8;
  const std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);

  // Some of the text's words, and one it may not hold.
  std::vector<std::string> sought;
  for (const std::string& word : ModelWords(text, options)) {
    if (Next(seed) % 3 == 0) sought.push_back(word);
  }
  sought.push_back(Next(seed) % 2 ? "a" : "\xE0");
  const SoughtWords words(sought);

  ContextFinder finder(words, options, width);
  ContextLines lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = 1 + Next(seed) % 97;
    finder.Feed(text.substr(at, n));
    lines.Append(finder.TakeFound());
    at += n;
  }
  finder.Finish();
  lines.Append(finder.TakeFound());

  const std::vector<model::Occurrence> expected = model::Occurrences(text, options, sought, width);
  FUZZ_CHECK(lines.size() == expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const model::Occurrence& o = expected[i];
    FUZZ_CHECK(lines[i].line == o.line);
    FUZZ_CHECK(sought[lines[i].sought] == o.small);
    FUZZ_CHECK(lines.Left(i) == o.left);
    FUZZ_CHECK(lines.Word(i) == o.word);
    FUZZ_CHECK(lines.Right(i) == o.right);
    FUZZ_CHECK(i == 0 || lines[i].at > lines[i - 1].at);
  }
  return 0;
}
