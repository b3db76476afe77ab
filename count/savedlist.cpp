/*
 * Reads a saved word list back into WordFrequencies, choosing the format from its first bytes
 * after an optional UTF-8 byte order mark: JSON by its total key, CSV by its header, TSV
 * otherwise. Each reader splits lines or fields, checks every count with Number and passes each
 * word to AddWord, which decodes it as UTF-8 and makes it small as the count does. One malformed
 * line or field fails the whole list rather than being skipped.
 */
#include "count/savedlist.h"

#include <fcntl.h>

#include <charconv>
#include <cstring>
#include <vector>

#include "count/tally.h"
#include "count/textio.h"
#include "encoding/utf8.h"
#include "platform/filedescriptor.h"
#include "platform/syscalls.h"

namespace {

// A whole decimal number, all of `text`.
std::optional<std::uint64_t> Number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Fails on an empty text, a sign or other non-digit, a value past 64 bits, or trailing bytes:
  // "12a" stops at the a, so it gives none.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Adds a listed word, UTF-8, as the count would hold it.
void AddWord(WordFrequencies& list, std::string_view utf8, std::uint64_t count, bool yoAsE) {
  std::string word;
  AppendSmallWord(word, DecodeText(utf8, {TextEncoding::Utf8, {}}), yoAsE);
  // A word with no letters left once made small is dropped along with its count.
  if (!word.empty()) list.Add(word, count);
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // Only one CR before the LF is taken off, and a final LF yields no empty last line, so
    // "a\r\nb\n" gives "a" and "b".
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

std::optional<WordFrequencies> Tsv(std::string_view bytes, bool yoAsE) {
  std::vector<std::string_view> lines = Lines(bytes);
  // The header of a list by file is dropped; a list with nothing else in it is no list.
  if (!lines.empty() && lines.front().starts_with("word\tcount")) lines.erase(lines.begin());
  if (lines.empty()) return std::nullopt;
  WordFrequencies list;
  for (const std::string_view line : lines) {
    const std::size_t tab = line.find('\t');
    if (tab == 0 || tab == std::string_view::npos) return std::nullopt;
    const std::string_view rest = line.substr(tab + 1);
    // The count runs to the next tab, so any later columns are ignored; a line with no word before
    // its tab or no number after it fails the whole list.
    const std::optional<std::uint64_t> count = Number(rest.substr(0, rest.find('\t')));
    if (!count) return std::nullopt;
    AddWord(list, line.substr(0, tab), *count, yoAsE);
  }
  return list;
}

// A CSV field at the start of `line`, taken off it with the comma after it.
std::optional<std::string> TakeCsvField(std::string_view& line) {
  std::string field;
  if (line.starts_with('"')) {
    std::size_t i = 1;
    for (;; ++i) {
      if (i >= line.size()) return std::nullopt;
      if (line[i] == '"') {
        // A doubled quote inside a quoted field stands for one quote; a quoted field with no
        // closing quote is no field.
        if (i + 1 < line.size() && line[i + 1] == '"') {
          field += '"';
          ++i;
          continue;
        }
        break;
      }
      field += line[i];
    }
    line.remove_prefix(i + 1);
  } else {
    const std::size_t end = std::min(line.find(','), line.size());
    field = line.substr(0, end);
    line.remove_prefix(end);
  }
  if (line.starts_with(',')) line.remove_prefix(1);
  return field;
}

std::optional<WordFrequencies> Csv(std::string_view bytes, bool yoAsE) {
  std::vector<std::string_view> lines = Lines(bytes);
  WordFrequencies list;
  // The first line is the header, so a header alone gives an empty list; a line with no second
  // field has an empty count, which Number refuses.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    const std::optional<std::string> word = TakeCsvField(line);
    const std::optional<std::string> count = TakeCsvField(line);
    if (!word || !count || !Number(*count)) return std::nullopt;
    AddWord(list, *word, *Number(*count), yoAsE);
  }
  return list;
}

// The JSON string starting at `at` (its quote), unescaped; `at` moved past it.
std::optional<std::string> JsonString(std::string_view text, std::size_t& at) {
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  std::string out;
  for (++at; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      ++at;
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++at >= text.size()) return std::nullopt;
    const char escaped = text[at];
    if (escaped == 'u') {
      unsigned code = 0;
      if (at + 4 >= text.size() || std::from_chars(&text[at + 1], &text[at + 5], code, 16).ptr != &text[at + 5]) {
        return std::nullopt;
      }
      AppendUtf8(out, static_cast<char32_t>(code));
      at += 4;
    } else {
      const std::string_view from = "bfnrt", to = "\b\f\n\r\t";
      const std::size_t k = from.find(escaped);
      out += k == std::string_view::npos ? escaped : to[k];
    }
  }
  return std::nullopt;
}

std::optional<std::uint64_t> JsonNumberAfter(std::string_view text, std::string_view key, std::size_t& at) {
  // The key must stand exactly at `at`, spacing included.
  if (text.substr(at, key.size()) != key) return std::nullopt;
  at += key.size();
  const std::size_t end = std::min(text.find_first_not_of("0123456789", at), text.size());
  const std::optional<std::uint64_t> value = Number(text.substr(at, end - at));
  at = end;
  return value;
}

std::optional<WordFrequencies> Json(std::string_view bytes, bool yoAsE) {
  std::size_t at = bytes.find('{');
  if (at == std::string_view::npos) return std::nullopt;
  ++at;
  const std::optional<std::uint64_t> total = JsonNumberAfter(bytes, "\"total\": ", at);
  if (!total) return std::nullopt;
  WordFrequencies list;
  std::uint64_t listed = 0;
  constexpr std::string_view kWord = "{\"word\": ";
  while ((at = bytes.find(kWord, at)) != std::string_view::npos) {
    at += kWord.size();
    std::optional<std::string> word = JsonString(bytes, at);
    if (!word) continue;  // a form spelt "word", say
    const std::optional<std::uint64_t> count = JsonNumberAfter(bytes, ", \"count\": ", at);
    if (!count) return std::nullopt;
    AddWord(list, *word, *count, yoAsE);
    listed += *count;
  }
  // Words the JSON leaves out are counted as unlisted: a total of 100 over listed counts of 70
  // adds 30, and listed counts above the total add none.
  list.AddUnlisted(*total - std::min(*total, listed));
  return list;
}

}  // namespace

std::optional<WordFrequencies> ParseSavedList(std::string_view bytes, bool yoAsE) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (bytes.starts_with("{\"total\": ")) return Json(bytes, yoAsE);
  if (bytes.starts_with("word,count\r\n") || bytes.starts_with("word,count\n") || bytes.starts_with("word,count,")) {
    return Csv(bytes, yoAsE);
  }
  return Tsv(bytes, yoAsE);
}

bool MayBeSavedList(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  if (head.starts_with("{\"total\": ") || head.starts_with("word,count") || head.starts_with("word\tcount")) return true;
  const std::string_view line = head.substr(0, head.find('\n'));
  const std::size_t tab = line.find('\t');
  // The first line must be a word, a tab and only digits, a CR allowed: "дом\t12\r" may start a
  // list, "дом\t" may not.
  return tab != 0 && tab != std::string_view::npos && line.size() > tab + 1 &&
         line.find_first_not_of("0123456789\r", tab + 1) == std::string_view::npos;
}

std::string FileBytes(const std::string& path) {
  const FileDescriptor file(OpenFile(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) throw FileError("Cannot open file", path, std::strerror(errno));
  try {
    return ReadToEnd(file.get());
  } catch (const std::system_error& error) {
    throw FileError("Cannot read file", path, error);
  }
}
