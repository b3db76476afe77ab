/*
 * Keeps one record per count file, starting from its folder flag alone; threads note errors and
 * non-text paths into them, and the two lists read them back in file order.
 */
#include "count/folderfiles.h"

FolderFiles::FolderFiles(const std::vector<bool>& inFolder) : files_(inFolder.size()) {
  for (std::size_t i = 0; i < inFolder.size(); ++i) files_[i].inFolder = inFolder[i];
}

std::vector<FileError> FolderFiles::Unreadable() const {
  std::vector<FileError> unreadable;
  for (const File& file : files_) {
    if (file.error) unreadable.push_back(*file.error);
  }
  return unreadable;
}

std::vector<std::string> FolderFiles::NotTexts() const {
  std::vector<std::string> notTexts;
  for (const File& file : files_) {
    if (file.notText) notTexts.push_back(*file.notText);
  }
  return notTexts;
}
