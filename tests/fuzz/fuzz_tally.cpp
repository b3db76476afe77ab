// The tally and report on any bytes with any options: the same report whole or
// in pieces, counts that add up, lines in the promised format and order.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "count/report.h"
#include "platform/codepage.h"

namespace {

// How many words pass the length limits, counted plainly.
std::uint64_t WordsPassing(std::string_view text, const CountOptions& options) {
  const LetterSet letters = LetterSetFor(options.Lang);
  std::uint64_t passing = 0;
  long long length = 0;
  const auto end = [&] {
    if (length > 0 && (options.Min == 0 || length > options.Min) && (options.Max == 0 || length < options.Max)) ++passing;
    length = 0;
  };
  for (char c : text) {
    if (letters[cp1251::ToLower(static_cast<unsigned char>(c))]) ++length;
    else end();
  }
  end();
  return passing;
}

struct Line {
  std::string_view word;
  std::uint64_t count;
};

Line Parse(std::string_view line) {
  const std::size_t blank = line.find(' ');
  FUZZ_CHECK(blank != std::string_view::npos && blank > 0);
  const std::size_t digits = line.find_last_of(' ') + 1;
  Line parsed{line.substr(0, blank), std::stoull(std::string(line.substr(digits)))};
  FUZZ_CHECK(ReportLine(parsed.word, parsed.count) == line);
  return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const CountOptions options{.Lang = data[0] % 4 - 1,
                             .Min = static_cast<std::int8_t>(data[1]) % 24,
                             .Max = static_cast<std::int8_t>(data[2]) % 24,
                             .Repeat = static_cast<std::int8_t>(data[3]) % 5,
                             .Sort = data[4] % 4 - 1};
  std::uint32_t seed = data[5];
  const std::string_view text(reinterpret_cast<const char*>(data) + 6, size - 6);

  const auto whole = Count(text, options);
  FUZZ_CHECK(whole.has_value() == !text.empty());
  if (!whole) return 0;

  WordTally pieces(options);
  for (std::size_t at = 0; at < text.size();) {
    seed = seed * 1103515245 + 12345;
    const std::size_t n = 1 + (seed >> 16) % 97;
    pieces.Feed(text.substr(at, n));
    at += n;
  }
  pieces.Finish();
  const CountReport cut = MakeReport(pieces, options);
  FUZZ_CHECK(cut.Lines.FileBytes() == whole->Lines.FileBytes());
  FUZZ_CHECK(cut.TotalWords == whole->TotalWords && cut.Summary == whole->Summary);

  std::uint64_t counted = 0;
  for (std::uint64_t count : pieces.WordCounts()) counted += count;
  FUZZ_CHECK(counted == WordsPassing(text, options));
  FUZZ_CHECK(whole->ShownCount == whole->Lines.size());
  FUZZ_CHECK(whole->Lines.FileBytes().size() == 0 || whole->Lines.FileBytes().ends_with("\r\n"));

  for (std::size_t i = 0; i < whole->Lines.size(); ++i) {
    const Line line = Parse(whole->Lines[i]);
    FUZZ_CHECK(options.Repeat <= 0 || line.count > static_cast<std::uint64_t>(options.Repeat));
    if (i == 0) continue;
    const Line before = Parse(whole->Lines[i - 1]);
    if (options.Sort == soAlphabet) FUZZ_CHECK(cp1251::CompareLines(before.word, line.word) < 0);
    if (options.Sort == soCount) {
      FUZZ_CHECK(before.count > line.count ||
                 (before.count == line.count && cp1251::CompareLines(before.word, line.word) > 0));
    }
  }
  return 0;
}
