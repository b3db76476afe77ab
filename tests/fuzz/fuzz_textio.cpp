// The file reader against plain models, on files that cross its 256 KiB read
// size: a Windows-1251 file's text is its bytes up to the first NUL, and
// counts as the text built line by line (CR LF, CR and LF each end a line,
// every line gets CR LF); a file of unknown encoding reads as the whole file
// decoded by the encoding its start shows, up to the first U+0000, both when
// read as a text and when counted. Counts are compared with the plain model,
// not with the counting code.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "../countfile.h"
#include "check.h"
#include "count/textio.h"
#include "encoding/encodingguess.h"
#include "model.h"

namespace {

std::string LineByLine(std::string_view data) {
  std::string text;
  std::size_t at = 0;
  while (at < data.size() && data[at] != '\0') {
    std::size_t end = at;
    while (end < data.size() && data[end] != '\r' && data[end] != '\n' && data[end] != '\0') ++end;
    text.append(data.substr(at, end - at)).append("\r\n");
    at = end;
    if (at < data.size() && data[at] == '\r') ++at;
    if (at < data.size() && data[at] == '\n') ++at;
  }
  return text;
}

// The text of a file of unknown encoding, decoded whole.
std::string DecodedWhole(std::string_view file, TextEncoding::Kind& kind) {
  EncodingGuess guess;
  const auto fed = guess.Feed(file);
  kind = fed ? *fed : guess.Finish();
  std::string text = DecodeText(file, {kind, {}});
  return text.substr(0, text.find('\0'));
}

void CheckAgainstModel(const std::optional<CountReport>& report, std::string_view text, const CountOptions& options) {
  const model::Report expected = model::Count(text, options);
  // A text of line breaks alone is no empty text, though it holds no word.
  FUZZ_CHECK(report.has_value() == !text.empty());
  if (!report) return;
  FUZZ_CHECK(report->TotalWords == expected.total);
  FUZZ_CHECK(report->Words.size() == expected.lines.size());
  for (std::size_t i = 0; i < expected.lines.size(); ++i) FUZZ_CHECK(report->Words.Line(i) == expected.lines[i]);
}

struct ReadText {
  std::string text;
  ReportEncoding encoding;
};

ReadText Read(const Text& text) {
  ReadText read;
  read.encoding = text([&](std::string_view piece) { read.text += piece; }).report;
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = ScratchFile("text.txt");
  if (size < 2) return 0;
  // The input once, or repeated past the read size.
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t times = data[0] % 4 != 0 ? 1 : (1u << 18) / input.size() + data[0] / 4 % 2 + 1;
  std::string file;
  file.reserve(input.size() * times);
  for (std::size_t i = 0; i < times; ++i) file += input;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(file.data(), static_cast<std::streamsize>(file.size()));
  const CountOptions options{.Lang = data[0] % 3, .Sort = data[0] / 3 % 3};

  const ReadText plain = Read(FileText(path, {TextEncoding::Cp1251, {}}));
  FUZZ_CHECK(plain.text == file.substr(0, file.find('\0')));
  FUZZ_CHECK(plain.encoding == ReportEncoding::Cp1251);
  CheckAgainstModel(CountText(FileText(path, {TextEncoding::Cp1251, {}}), options), LineByLine(file), options);

  TextEncoding::Kind kind;
  const std::string decoded = DecodedWhole(file, kind);
  const ReportEncoding encoding = kind == TextEncoding::Cp1251 ? ReportEncoding::Cp1251 : ReportEncoding::Utf8;
  const ReadText automatic = Read(FileText(path));
  FUZZ_CHECK(automatic.text == decoded);
  FUZZ_CHECK(decoded.empty() || automatic.encoding == encoding);
  const auto whole = CountFile(path, options, 1 + data[0] % 4, {}, nullptr, {1 << 12, 1 + data[0] % 64u});
  CheckAgainstModel(whole, decoded, options);
  if (whole) FUZZ_CHECK(whole->Encoding == encoding);
  return 0;
}
