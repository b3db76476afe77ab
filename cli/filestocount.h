// The files a count is given, the files of its folders looked at by the count
// itself as it first reads each one, and those it left out told of.
#pragma once

#include <string>
#include <vector>

#include "count/folderfiles.h"
#include "count/textio.h"

struct FilesToCount {
  // A folder that could not be opened, met before file `before`.
  struct FolderFailure {
    std::size_t before;
    FileError error;
  };

  std::vector<std::string> paths;
  std::vector<std::string> names;  // as a column's header shows them
  std::vector<FolderFailure> folderFailures;
  FolderFiles folderFiles;  // for CountReading::folderFiles

  // The folders and files that could not be read, in the order they were met.
  std::vector<FileError> Unreadable() const;
};

FilesToCount FilesToCountOf(const std::vector<std::string>& inputs);

// Names on standard error the files left out, as tallyvane-count names them:
// those that cannot be read with the system's reason, then those that are
// no text (unless `quiet`). Returns whether any could not be read.
bool TellOfLeftOut(const std::vector<FileError>& unreadable, const std::vector<std::string>& notText, bool quiet);

// Runs `count`, which reads `files` with their FolderFiles, then tells of
// what it left out, as it goes when `count` throws too; `failed` is set
// where a file could not be read.
template <typename Count>
auto CountTellingOfLeftOut(const FilesToCount& files, bool quiet, bool& failed, Count count) {
  const auto tell = [&] { return TellOfLeftOut(files.Unreadable(), files.folderFiles.NotTexts(), quiet); };
  try {
    auto counted = count();
    if (tell()) failed = true;
    return counted;
  } catch (...) {
    tell();
    throw;
  }
}

// The names of the files counted: those of `files` less those left out.
std::vector<std::string> NamesCounted(const FilesToCount& files);
