#include "count/programlemmas.h"

#include <filesystem>

#include "count/textio.h"

namespace {

// Found as the stop-word lists are: beside the program in the build folder,
// or in the data folder of an installed one; or in the folder `given`.
std::string ProgramLemmaFile(const std::string& name, const std::string& given) {
  std::error_code error;
  if (!given.empty()) {
    const std::filesystem::path file = std::filesystem::path(given) / name;
    if (std::filesystem::exists(file, error)) return file.string();
    throw FileError("Cannot open file", file.string(), "the program's lemma lists are not installed");
  }
  const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  for (const std::filesystem::path& place : {folder / "lemmas", folder / TALLYVANE_DATA_FROM_BIN / "lemmas"}) {
    const std::filesystem::path file = place / name;
    if (std::filesystem::exists(file, error)) return file.string();
  }
  throw FileError("Cannot open file", "lemmas/" + name, "the program's lemma lists are not installed");
}

}  // namespace

LemmaList ProgramLemmaList(const std::string& folder) {
  LemmaList both = ReadLemmaList(ProgramLemmaFile("ru.txt", folder));
  const LemmaList english = ReadLemmaList(ProgramLemmaFile("en.txt", folder));
  both.lemmaOf.insert(english.lemmaOf.begin(), english.lemmaOf.end());
  return both;
}
