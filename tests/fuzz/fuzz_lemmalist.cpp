// A user's lemma list from any file: read without an error other than the
// file's own, and, for a list in plain ASCII, exactly the map a reading of
// its own makes of it: each "lemma -> form, form" line in turn, a later line
// taking a form over.
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "check.h"
#include "count/textio.h"
#include "count/wordforms.h"

namespace {

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

// A word of ASCII letters only, in small letters; none for anything else.
std::optional<std::string> AsciiWord(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::string small;
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return std::nullopt;
    small += c;
  }
  return small;
}

// The map, or none where a line's lemma is no word (the reader refuses the file).
std::optional<std::map<std::string, std::string>> ModelList(const std::string& text) {
  std::map<std::string, std::string> lemmaOf;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find_first_of("\r\n", from);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(from, end - from));
    from = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const std::size_t arrow = line.find("->");
    if (arrow == std::string::npos) return std::nullopt;
    const std::optional<std::string> lemma = AsciiWord(Trim(line.substr(0, arrow)));
    if (!lemma) return std::nullopt;
    lemmaOf[*lemma] = *lemma;
    std::string forms = line.substr(arrow + 2);
    for (std::size_t at = 0; at <= forms.size();) {
      std::size_t comma = forms.find(',', at);
      if (comma == std::string::npos) comma = forms.size();
      if (const std::optional<std::string> form = AsciiWord(Trim(forms.substr(at, comma - at)))) lemmaOf[*form] = *lemma;
      at = comma + 1;
    }
  }
  return lemmaOf;
}

bool PlainAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c == 0 || c >= 0x80) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = ScratchFile("lemmas.txt");
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  std::optional<LemmaList> list;
  try {
    list = ReadLemmaList(path);
  } catch (const FileError&) {
  }
  if (list) {
    for (const auto& [form, lemma] : list->lemmaOf) FUZZ_CHECK(!form.empty() && !lemma.empty());
  }
  if (!PlainAscii(text)) return 0;
  const std::optional<std::map<std::string, std::string>> model = ModelList(text);
  FUZZ_CHECK(list.has_value() == model.has_value());
  if (!model) return 0;
  FUZZ_CHECK(list->lemmaOf.size() == model->size());
  for (const auto& [form, lemma] : *model) {
    const auto found = list->lemmaOf.find(form);
    FUZZ_CHECK(found != list->lemmaOf.end() && found->second == lemma);
  }
  return 0;
}
