#include "settings/profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/filedescriptor.h"
#include "encoding/encodingguess.h"
#include "platform/filewrite.h"
#include "encoding/utf16.h"
#include "encoding/utf8.h"
#include "platform/syscalls.h"

namespace {

struct Line {
  std::size_t start, end;  // the line's text, without its break
  std::size_t next;        // where the next line starts
};

// Hands each line of `data` to `line` until it returns false: CR LF, a lone
// CR and a lone LF each end one.
template <typename OnLine>
void ForEachLineIn(std::string_view data, OnLine line) {
  for (std::size_t at = 0; at < data.size();) {
    std::size_t end = data.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = data.size();
    std::size_t next = end;
    if (next < data.size() && data[next] == '\r') ++next;
    if (next < data.size() && data[next] == '\n' && (next == end || data[end] == '\r')) ++next;
    if (!line(Line{at, end, next})) return;
    at = next;
  }
}

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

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

std::optional<KeyValue> KeyLine(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || Trim(line).starts_with(';')) return std::nullopt;
  return KeyValue{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// A file's bytes; an empty string for a missing file, none for one that is
// there but cannot be read.
std::optional<std::string> ReadAll(const std::string& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
  try {
    return ReadToEnd(file.get());
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

// How a profile file's bytes hold its text: as they are, after a UTF-8
// byte-order mark, or as UTF-16 after its mark.
enum class FileText { Bytes, Utf8, Utf16LE, Utf16BE };

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

FileText TextOf(std::string_view start) {
  switch (ByteOrderMark(start).value_or(TextEncoding::Auto)) {
    case TextEncoding::Utf8: return FileText::Utf8;
    case TextEncoding::Utf16LE: return FileText::Utf16LE;
    case TextEncoding::Utf16BE: return FileText::Utf16BE;
    default: return FileText::Bytes;
  }
}

bool IsUtf16(FileText text) { return text == FileText::Utf16LE || text == FileText::Utf16BE; }

// UTF-16 bytes to UTF-8, arriving in pieces. Unpaired surrogates become
// U+FFFD; an odd last byte is dropped.
class Utf16Reader {
 public:
  explicit Utf16Reader(bool bigEndian) : units_(bigEndian) {}

  std::string_view Convert(std::string_view bytes, bool last) {
    out_.clear();
    units_.Read(bytes, last, [this](char32_t c) { AppendUtf8(out_, c); });
    return out_;
  }

 private:
  Utf16Units units_;
  std::string out_;
};

// A UTF-8 text as UTF-16 bytes after a byte-order mark. Each ill-formed
// part (a byte that starts no sequence, or as much of one as is well formed)
// becomes U+FFFD.
std::string Utf16Bytes(std::string_view utf8, bool bigEndian) {
  std::string bytes;
  bytes.reserve(2 * utf8.size() + 2);
  const auto put = [&](char32_t unit) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  };
  put(0xFEFF);
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  while (p < end) {
    const Sequence sequence = ReadSequence(p, static_cast<std::size_t>(end - p));
    const char32_t c = sequence.length > 0 && sequence.valid == sequence.length ? sequence.c : 0xFFFD;
    p += std::max(sequence.valid, 1);
    if (c < 0x10000) {
      put(c);
    } else {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return bytes;
}

// Hands each line of a profile file that is not blank to `line`, until it
// returns false. Lines end at LF or CR. Only the line being gathered
// is held, so a huge file takes the memory of its longest line.
template <typename OnLine>
void ForEachLine(const std::string& path, OnLine line) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) return;
  std::vector<char> buffer(1 << 16);
  std::optional<Utf16Reader> utf16;
  std::string current;
  bool first = true;
  // false once `line` has had enough
  const auto take = [&](std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
      const char c = text[at];
      if (c == '\n' || c == '\r') {
        // A blank line says nothing, so CR LF needs no care: it ends a line and a blank one.
        if (!Trim(current).empty() && !line(current)) return false;
        current.clear();
        ++at;
        continue;
      }
      const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
      current.append(text, at, end - at);
      at = end;
    }
    return true;
  };
  for (;;) {
    std::size_t n = 0;
    try {
      n = ReadSome(file.get(), buffer.data(), buffer.size());
    } catch (const std::system_error&) {
      // What was read stands; an unreadable rest reads as missing.
    }
    const bool last = n == 0;
    std::string_view piece(buffer.data(), n);
    if (first && !last) {
      first = false;
      // A mark cut after its first byte is not looked for again: profile
      // files are read from disk in whole pieces.
      const FileText text = TextOf(piece);
      if (text == FileText::Utf8) piece.remove_prefix(kUtf8Mark.size());
      if (IsUtf16(text)) {
        utf16.emplace(text == FileText::Utf16BE);
        piece.remove_prefix(2);
      }
    }
    if (!take(utf16 ? utf16->Convert(piece, last) : piece)) return;
    if (last) break;
  }
  if (!Trim(current).empty()) line(current);
}

// Where a key was found, or where a new one would go.
struct Place {
  bool sectionFound = false;
  std::optional<Line> keyLine;
  std::size_t insertAt = 0;  // after the section's last non-empty line
};

Place Find(std::string_view data, std::string_view section, std::string_view key) {
  Place place;
  bool inSection = false;
  ForEachLineIn(data, [&](const Line& line) {
    const std::string_view text = data.substr(line.start, line.end - line.start);
    if (const auto name = SectionName(text)) {
      if (place.sectionFound && inSection) return false;  // the section ended
      inSection = SameName(*name, section);
      if (inSection && !place.sectionFound) {
        place.sectionFound = true;
        place.insertAt = line.next;
      }
      return true;
    }
    if (!inSection) return true;
    if (!Trim(text).empty()) place.insertAt = line.next;
    const auto entry = KeyLine(text);
    if (entry && SameName(entry->key, key)) {
      place.keyLine = line;
      return false;
    }
    return true;
  });
  return place;
}

std::string Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

}  // namespace

std::vector<std::optional<std::string>> ReadProfileKeys(const std::string& path, const std::vector<ProfileKey>& keys) {
  std::vector<std::optional<std::string>> values(keys.size());
  std::size_t left = keys.size();
  // Only the first section of each name is searched: one seen and left is done with.
  std::vector<std::string> done;
  std::optional<std::string> current;  // the section the lines are in, while it is searched
  const auto isDone = [&](std::string_view name) {
    return std::any_of(done.begin(), done.end(), [&](const std::string& d) { return SameName(d, name); });
  };
  const auto allDone = [&] {
    return std::all_of(keys.begin(), keys.end(), [&](const ProfileKey& key) { return isDone(key.section); });
  };
  ForEachLine(path, [&](std::string_view text) {
    if (const auto name = SectionName(text)) {
      if (current) {
        done.push_back(*std::exchange(current, std::nullopt));
        if (allDone()) return false;  // every section asked for has ended
      }
      if (!isDone(*name)) current = std::string(*name);
      return true;
    }
    if (!current) return true;
    const auto entry = KeyLine(text);
    if (!entry) return true;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (!values[i] && SameName(keys[i].section, *current) && SameName(entry->key, keys[i].key)) {
        values[i] = Unquoted(entry->value);
        --left;
      }
    }
    return left > 0;
  });
  return values;
}

std::vector<std::optional<std::string>> ReadProfileStrings(const std::string& path, std::string_view section,
                                                           const std::vector<std::string_view>& keys) {
  std::vector<ProfileKey> inSection;
  for (std::string_view key : keys) inSection.push_back({section, key});
  return ReadProfileKeys(path, inSection);
}

std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view fallback) {
  return ReadProfileStrings(path, section, {key}).front().value_or(std::string(fallback));
}

namespace {

// Sets one key in a profile's text.
void SetKey(std::string& data, std::string_view section, std::string_view key,
            const std::optional<std::string>& value) {
  const Place place = Find(data, section, key);
  if (!value) {
    if (!place.keyLine) return;
    std::size_t end = place.keyLine->end;
    if (end < data.size() && data[end] == '\r') ++end;
    if (end < data.size() && data[end] == '\n') ++end;
    data.erase(place.keyLine->start, end - place.keyLine->start);
    return;
  }
  const std::string entry = std::string(key) + "=" + *value;
  if (place.keyLine) {
    data.replace(place.keyLine->start, place.keyLine->end - place.keyLine->start, entry);
    return;
  }
  const auto endsLine = [&](std::size_t at) { return at == 0 || data[at - 1] == '\n' || data[at - 1] == '\r'; };
  const std::size_t at = place.sectionFound ? place.insertAt : data.size();
  std::string added = endsLine(at) ? "" : "\r\n";
  if (!place.sectionFound) added.append("[").append(section).append("]\r\n");
  added.append(entry).append("\r\n");
  data.insert(at, added);
}

}  // namespace

bool WriteProfileStrings(const std::string& path, const std::vector<ProfileEntry>& entries) {
  std::optional<std::string> data = ReadAll(path);
  if (!data) return false;  // rewriting it would lose the lines that could not be read
  const FileText text = TextOf(*data);
  if (text == FileText::Utf8) data->erase(0, kUtf8Mark.size());
  if (IsUtf16(text)) data = Utf16Reader(text == FileText::Utf16BE).Convert(std::string_view(*data).substr(2), true);
  for (const ProfileEntry& entry : entries) SetKey(*data, entry.section, entry.key, entry.value);
  if (text == FileText::Utf8) data->insert(0, kUtf8Mark);
  if (IsUtf16(text)) data = Utf16Bytes(*data, text == FileText::Utf16BE);
  return !ReplaceFile(path, *data);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  return WriteProfileStrings(path, {{section, key, std::string(value)}});
}
