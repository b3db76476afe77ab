/*
 * Reads and writes one key of an INI file, scanning the file's whole text on each call. SplitLines
 * marks every line with its break. Find walks those lines to the first section of the given name
 * and the key within it, or to the point where a new key would go. The two public functions then
 * read the value there, or splice a line into the text and write it all back through ReplaceFile.
 * Nothing is kept between calls.
 */
#include "platform/profile.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/filewrite.h"

namespace {

struct Line {
  std::size_t start, end;  // the line's text, without its break
  std::size_t next;        // where the next line starts
};

// Each of \r\n, \r and \n ends one line: in a\r\nb the lines are {0,1,3} and {3,4,4}, while \n\r
// counts as two breaks. A last line without a break has next equal to its end.
std::vector<Line> SplitLines(std::string_view data) {
  std::vector<Line> lines;
  for (std::size_t at = 0; at < data.size();) {
    std::size_t end = data.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = data.size();
    std::size_t next = end;
    if (next < data.size() && data[next] == '\r') ++next;
    if (next < data.size() && data[next] == '\n' && (next == end || data[end] == '\r')) ++next;
    lines.push_back({at, end, next});
    at = next;
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Only ASCII letters compare without case, and names of different lengths never match.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// Text after the closing bracket is ignored, so [ main ] x names main; a line with no ']' is no
// header and may be read as a key.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

struct KeyValue {
  std::string_view key, value;
};

// The first '=' splits the line, so a value may itself hold '='; a line whose first non-blank
// character is ';' is a comment even if it has one.
std::optional<KeyValue> KeyLine(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || Trim(line).starts_with(';')) return std::nullopt;
  return KeyValue{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// A file that cannot be opened reads as empty, so it is treated as having no section at all.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

// Where a key was found, or where a new one would go.
struct Place {
  bool sectionFound = false;
  std::optional<Line> keyLine;
  std::size_t insertAt = 0;  // after the section's last non-empty line
};

// Only the first section of the name is searched, since the next header after it stops the scan.
// insertAt moves past the header, then past each non-blank line of the section, comments included,
// so a new key goes before any trailing blank lines.
Place Find(std::string_view data, std::string_view section, std::string_view key) {
  Place place;
  bool inSection = false;
  for (const Line& line : SplitLines(data)) {
    const std::string_view text = data.substr(line.start, line.end - line.start);
    if (const auto name = SectionName(text)) {
      if (place.sectionFound && inSection) break;  // the section ended
      inSection = SameName(*name, section);
      if (inSection && !place.sectionFound) {
        place.sectionFound = true;
        place.insertAt = line.next;
      }
      continue;
    }
    if (!inSection) continue;
    if (!Trim(text).empty()) place.insertAt = line.next;
    const auto entry = KeyLine(text);
    if (entry && SameName(entry->key, key)) {
      place.keyLine = line;
      return place;
    }
  }
  return place;
}

std::string Unquoted(std::string_view value) {
  // Quotes are removed only as a matching pair: 'x' gives x, while 'x" stays as it is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

}  // namespace

std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view fallback) {
  const std::string data = ReadAll(path);
  const Place place = Find(data, section, key);
  if (!place.keyLine) return std::string(fallback);
  const Line& line = *place.keyLine;
  return Unquoted(KeyLine(std::string_view(data).substr(line.start, line.end - line.start))->value);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  std::string data = ReadAll(path);
  const Place place = Find(data, section, key);
  const std::string entry = std::string(key) + "=" + std::string(value);
  if (place.keyLine) {
    // Only the line's text is replaced, so its own break, of whatever kind, stays.
    data.replace(place.keyLine->start, place.keyLine->end - place.keyLine->start, entry);
  } else {
    const auto endsLine = [&](std::size_t at) { return at == 0 || data[at - 1] == '\n' || data[at - 1] == '\r'; };
    std::size_t at = place.sectionFound ? place.insertAt : data.size();
    // A last line without a break gets one first: with [a]\r\nx=1 and key y, insertAt is 8 and
    // data[7] is '1', so \r\n comes before y's line.
    std::string added = endsLine(at) ? "" : "\r\n";
    if (!place.sectionFound) added.append("[").append(section).append("]\r\n");
    added.append(entry).append("\r\n");
    data.insert(at, added);
  }
  return ReplaceFile(path, data) == WriteResult::Written;
}
