// INI profile files: one key of one section read or written at a time,
// straight from and to the file, as Windows' private profile functions do.
#pragma once

#include <string>
#include <string_view>

// The value of `key` in `section`, trimmed of blanks and of matching quotes;
// `fallback` when the file, the section or the key is missing. Names compare
// without case.
std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view fallback);

// Sets `key` in `section` to `value`, changing the key's line in place, or
// adding it at the end of its section, or adding the section at the end of the
// file. Every other line stays byte for byte. Returns false when the file
// cannot be written; the old file is then whole.
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);
