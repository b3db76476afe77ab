/*
 * Sends the output either to standard output, written and flushed at once, or into a
 * FileReplacement of the path given; a failure to open, write or commit becomes an OutputError.
 */
#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void WriteStandardOutput(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    throw OutputError(FileError("Cannot write file", "-", std::strerror(errno)));
  }
}

Output::Output(const std::optional<std::string>& file) : path_(file) {
  if (!path_) return;
  file_.emplace(*path_);
  if (file_->Failure()) Failed();
}

void Output::Write(std::string_view bytes) {
  if (!file_) {
    WriteStandardOutput(bytes);
  } else if (!file_->Write(bytes)) {
    Failed();
  }
}

void Output::Close() {
  if (file_ && file_->Commit()) Failed();
}

// Called only where file_ has been made, so path_ and file_ both hold values here.
void Output::Failed() const { throw OutputError(WriteFileError(*path_, *file_->Failure())); }
