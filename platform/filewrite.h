// Replacing a file's content so that a failed write leaves the old file whole.
#pragma once

#include <string>
#include <string_view>

// The absolute name of a file, as error messages give it.
std::string FullFileName(const std::string& path);

enum class WriteResult { Written, CannotCreate, WriteFailed };

// Writes `bytes` beside the file and renames it over the file when complete,
// keeping the file's permissions. Where the folder allows no new file, writes
// in place. Devices, FIFOs and the like are written in place. Nothing half
// written is left behind.
WriteResult ReplaceFile(const std::string& path, std::string_view bytes);
