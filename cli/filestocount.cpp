#include "cli/filestocount.h"

#include <cstdio>

#include "cli/shellquote.h"
#include "count/inputs.h"

FilesToCount FilesToCountOf(const std::vector<std::string>& inputs) {
  ExpandedInputs expanded = ExpandInputs(inputs, 1, HeadCheck::ByTheCount);
  return {expanded.Paths(), expanded.Names(), std::move(expanded.unreadable), FolderFiles(expanded.InFolder())};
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
  return !unreadable.empty();
}

std::vector<std::string> NamesCounted(const FilesToCount& files) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < files.names.size(); ++i) {
    if (!files.folderFiles.LeftOut(i)) names.push_back(files.names[i]);
  }
  return names;
}
