// Where the counter writes what it finds: standard output, or the file that
// -o names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "count/textio.h"
#include "platform/filewrite.h"

// A failure to write the output, told apart from a file that cannot be read.
class OutputError : public FileError {
 public:
  explicit OutputError(const FileError& error) : FileError(error) {}
};

// Writes to standard output and makes sure it arrived. Throws OutputError.
void WriteStandardOutput(std::string_view bytes);

// Writes to standard output as the bytes come, or into the file that replaces
// FILE at Close: until then, and if the run fails, the earlier file stays
// whole. Throws OutputError: "Cannot create file", "Cannot write file".
class Output {
 public:
  explicit Output(const std::optional<std::string>& file);
  void Write(std::string_view bytes);
  void Close();

 private:
  [[noreturn]] void Failed() const;

  std::optional<std::string> path_;
  std::optional<FileReplacement> file_;
};
