// INI profile files: keys of one section read or written straight from and to
// the file, as Windows' private profile functions do. A file that starts with
// a UTF-16 byte-order mark is read, and written, as UTF-16; its text is UTF-8
// here. A UTF-8 byte-order mark is passed over and kept. Any other file is
// taken byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The values of `keys` in `section`, trimmed of blanks and of matching quotes;
// none for a key, a section or a file that is missing. Names compare without
// case; the first section of the name is searched, and the first line of a
// key is taken. One pass over the file, holding one line at a time.
std::vector<std::optional<std::string>> ReadProfileStrings(const std::string& path, std::string_view section,
                                                           const std::vector<std::string_view>& keys);

// A key of a section, to read several sections' keys in one pass.
struct ProfileKey {
  std::string_view section, key;
};
// The values of keys of several sections, as ReadProfileStrings reads them,
// in one pass over the file.
std::vector<std::optional<std::string>> ReadProfileKeys(const std::string& path, const std::vector<ProfileKey>& keys);

// One key's value, or `fallback`.
std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view fallback);

// Sets `key` in `section` to `value`, changing the key's line in place, or
// adding it at the end of its section, or adding the section at the end of the
// file. Every other line stays byte for byte. Returns false when the file
// cannot be read or written; the old file is then whole.
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

struct ProfileEntry {
  std::string_view section, key;
  std::optional<std::string> value;  // none: the key's line is taken out, if there is one
};
// Sets several keys in turn, as WriteProfileString does, with one read and
// one write of the file.
bool WriteProfileStrings(const std::string& path, const std::vector<ProfileEntry>& entries);
