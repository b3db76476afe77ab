// The tally and the report on any bytes with any options, against a plain
// model: every line, the total and the shown count, in every order; the same
// when the text is fed in pieces cut anywhere, when the list is made again
// from the tally under both alphabets, and when a file of it is counted in
// parallel with 1-8 jobs and parts as small as a byte.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "../countfile.h"
#include "check.h"
#include "count/report.h"
#include "count/textio.h"
#include "model.h"

namespace {

void CheckAgainstModel(const CountReport& report, const model::Report& expected) {
  FUZZ_CHECK(report.TotalWords == expected.total);
  FUZZ_CHECK(report.ShownCount == expected.lines.size());
  FUZZ_CHECK(report.Words.size() == expected.lines.size());
  for (std::size_t i = 0; i < expected.lines.size(); ++i) FUZZ_CHECK(report.Words.Line(i) == expected.lines[i]);
  FUZZ_CHECK(report.Summary == SummaryText(expected.total, expected.lines.size()));
}

std::uint32_t Next(std::uint32_t& seed) {
  seed = seed * 1103515245 + 12345;
  return seed >> 16;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = ScratchFile("text.txt");
  if (size < 6) return 0;
  const CountOptions options{.Lang = data[0] % 4 - 1,
                             .Min = static_cast<std::int8_t>(data[1]) % 24,
                             .Max = static_cast<std::int8_t>(data[2]) % 24,
                             .Repeat = static_cast<std::int8_t>(data[3]) % 5,
                             .Sort = data[4] % 4 - 1,
                             .YoAsE = (data[4] & 0x80) != 0};
  std::uint32_t seed = data[5];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 6, size - 6);
  const std::string_view text = bytes.substr(0, bytes.find('\0'));  // a text ends at its first NUL

  // Whole.
  const auto whole = CountText(MemoryText(text), options);
  FUZZ_CHECK(whole.has_value() == !text.empty());
  if (!whole) return 0;
  CheckAgainstModel(*whole, model::Count(text, options));

  // Made again from the tally under both alphabets without limits, as the
  // window does when an option changes.
  WordTally all(CountOptions{.Lang = lnBoth, .Sort = soNone});
  all.Feed(text);
  all.Finish();
  CheckAgainstModel(MakeReport(WordTally::Relisted(all, options), options), model::Count(text, options));

  // In pieces cut anywhere.
  WordTally pieces(options);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = 1 + Next(seed) % 97;
    pieces.Feed(text.substr(at, n));
    at += n;
  }
  pieces.Finish();
  FUZZ_CHECK(MakeReport(pieces, options).Words.FileBytes() == whole->Words.FileBytes());

  // A file of the bytes counted in parallel.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const unsigned jobs = 1 + Next(seed) % 8;
  const PartSizes partSizes{1 + Next(seed) % 64, 1 + Next(seed) % 16};
  const auto parallel = CountFile(path, options, jobs, {TextEncoding::Cp1251, {}}, nullptr, partSizes);
  FUZZ_CHECK(parallel.has_value() == !text.empty());
  if (parallel) CheckAgainstModel(*parallel, model::Count(text, options));
  return 0;
}
