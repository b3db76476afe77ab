// The file reader, for a Windows-1251 file, against a plain model of the
// line rules: a NUL ends the text; CR LF, CR and LF each end a line; every
// line gets CR LF.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "check.h"
#include "count/textio.h"

namespace {

std::string ModelText(std::string_view data) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/tallyvane-fuzz-textio-" + std::to_string(::getpid()) + ".txt";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const CountOptions options{.Lang = size ? data[0] % 3 : 2};
  const auto fromFile = CountText(FileText(path, {TextEncoding::Cp1251, {}}), options);
  const auto fromModel = Count(ModelText(bytes), options);
  FUZZ_CHECK(fromFile.has_value() == fromModel.has_value());
  if (fromFile) {
    FUZZ_CHECK(fromFile->Lines.FileBytes() == fromModel->Lines.FileBytes());
    FUZZ_CHECK(fromFile->TotalWords == fromModel->TotalWords);
  }
  return 0;
}
