/*
 * Reads stop-word lists into sets of lower-cased words and cuts a finished report down by them and
 * by a top count. ProgramStopWordFile turns the names ru and en into a file found beside the
 * program, and LimitReport rewrites the list, shown count and summary together.
 */
#include "count/limits.h"

#include <filesystem>

#include "count/tally.h"
#include "count/textio.h"
#include "encoding/codepage.h"

StopWords ParseStopWords(std::string_view text) {
  StopWords words;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty()) {
    // A line ends at \r or at \n, so \r\n leaves an empty line between, which is dropped below;
    // with no line end, find gives npos and the line is the rest of the text.
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    std::string_view line = text.substr(0, end);
    // For the last line, which has no end character, end equals the size, and the min keeps end +
    // 1 from passing it.
    text.remove_prefix(std::min(end + 1, text.size()));
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    if (line.empty()) continue;
    std::string word(line);
    cp1251::ToLower(word);
    words.insert(std::move(word));
  }
  return words;
}

std::string ProgramStopWordFile(const std::string& name) {
  if (name != "ru" && name != "en") return name;
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  // The chart program is installed in a folder of its own.
  for (const std::filesystem::path& place : {folder / "stopwords", folder / TALLYVANE_DATA_FROM_BIN / "stopwords",
                                             folder / TALLYVANE_DATA_FROM_CHARTS / "stopwords"}) {
    const std::filesystem::path file = place / (name + ".txt");
    if (std::filesystem::exists(file, error)) return file.string();
  }
  throw FileError("Cannot open file", name + ".txt", "the program's stop-word lists are not installed");
}

StopWords ReadStopWords(const std::string& path) {
  std::string text;
  FileText(path)([&](std::string_view piece) { text += piece; });
  return ParseStopWords(text);
}

StopWords WithEForYo(const StopWords& words) {
  StopWords folded;
  for (const std::string& word : words) {
    std::string small;
    AppendSmallWord(small, word, true);
    folded.insert(std::move(small));
  }
  return folded;
}

void LimitReport(CountReport& report, const ListLimits& limits) {
  if (limits.None()) return;
  ListedWords kept;
  // Stop words are skipped before they count toward top, so a top of 10 keeps the first 10 words
  // that are not stop words, and a top of 0 keeps none.
  for (std::size_t i = 0; i < report.Words.size() && (!limits.top || kept.size() < *limits.top); ++i) {
    const std::string_view word = report.Words.Word(i);
    if (limits.stopWords.contains(std::string(word))) continue;
    kept.Append(word, report.Words.Count(i));
  }
  report.Words = std::move(kept);
  report.ShownCount = report.Words.size();
  report.Summary = SummaryText(report.TotalWords, report.ShownCount);
}
