/*
 * Gathers the files a count is given, and places each failure to open a folder before the file it
 * was met ahead of. FilesToCountOf fills the paths, names and folder failures, and the count reads
 * the files through folderFiles. Unreadable and NamesCounted read that state afterwards, so they
 * belong after the count.
 */
#include "cli/filestocount.h"

#include <cstdio>

#include "cli/shellquote.h"
#include "count/inputs.h"

FilesToCount FilesToCountOf(const std::vector<std::string>& inputs) {
  FilesToCount files;
  std::vector<bool> inFolder;
  for (const std::string& input : inputs) {
    // Each input is opened alone, so a folder failure is numbered by the paths gathered so far;
    // HeadCheck::ByTheCount leaves looking at each file's head to the count.
    ExpandedInputs expanded = ExpandInputs({input}, 1, HeadCheck::ByTheCount);
    for (FileError& error : expanded.unreadable) files.folderFailures.push_back({files.paths.size(), std::move(error)});
    for (InputFile& file : expanded.files) {
      files.paths.push_back(std::move(file.path));
      files.names.push_back(std::move(file.name));
      inFolder.push_back(file.inFolder);
    }
  }
  files.folderFiles = FolderFiles(inFolder);
  return files;
}

std::vector<FileError> FilesToCount::Unreadable() const {
  std::vector<FileError> unreadable;
  auto failure = folderFailures.begin();
  // i runs up to paths.size() itself, so a folder failure met after the last file is still told;
  // at each i the failures met before file i come before that file's own error.
  for (std::size_t i = 0; i <= paths.size(); ++i) {
    for (; failure != folderFailures.end() && failure->before == i; ++failure) unreadable.push_back(failure->error);
    if (const std::optional<FileError>& error = folderFiles.ErrorOf(i)) unreadable.push_back(*error);
  }
  return unreadable;
}

bool TellOfLeftOut(const std::vector<FileError>& unreadable, const std::vector<std::string>& notText, bool quiet) {
  for (const FileError& error : unreadable) {
    std::fprintf(stderr, "tallyvane-count: %s\n", error.Message(ShellQuoted).c_str());
  }
  if (!quiet) {
    for (const std::string& file : notText) {
      std::fprintf(stderr, "tallyvane-count: %s: not a text, left out\n", ShellQuoted(file).c_str());
    }
  }
  // Only unreadable files count as a failure; a file that is not text is left out without changing
  // the status.
  return !unreadable.empty();
}

std::vector<std::string> NamesCounted(const FilesToCount& files) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < files.names.size(); ++i) {
    // The names keep the order of the files, with each one the count left out skipped.
    if (!files.folderFiles.LeftOut(i)) names.push_back(files.names[i]);
  }
  return names;
}
