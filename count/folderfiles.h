// The files of folders a count is given, looked at as the count first reads
// each one rather than opened once more beforehand: on a virtual machine
// opening a small file costs about what counting it does.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "count/textio.h"

// Which of a count's files were found in a folder, and what became of them.
// One that cannot be opened or read, or whose start is no text, is left out
// of the count and told of here, and the others are counted; a file given by
// name is counted, or fails the count, as ever. Each file's thread notes its
// own file, so several may note theirs at once.
class FolderFiles {
 public:
  FolderFiles() = default;
  // `inFolder[i]`: whether the count's file i was found in a folder.
  explicit FolderFiles(const std::vector<bool>& inFolder);

  bool InFolder(std::size_t file) const { return file < files_.size() && files_[file].inFolder; }
  void CannotRead(std::size_t file, FileError error) { files_[file].error = std::move(error); }
  void NotText(std::size_t file, std::string path) { files_[file].notText = std::move(path); }
  // Why file `file` could not be read, if it could not.
  const std::optional<FileError>& ErrorOf(std::size_t file) const {
    static const std::optional<FileError> none;
    return file < files_.size() ? files_[file].error : none;
  }
  bool LeftOut(std::size_t file) const {
    return file < files_.size() && (files_[file].error || files_[file].notText);
  }

  // The files left out, in the files' order.
  std::vector<FileError> Unreadable() const;
  std::vector<std::string> NotTexts() const;

 private:
  struct File {
    bool inFolder = false;
    std::optional<FileError> error;
    std::optional<std::string> notText;  // its path
  };
  std::vector<File> files_;
};
