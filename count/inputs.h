// The files a count is given, folders opened into the files they hold.
#pragma once

#include <string>
#include <vector>

#include "count/textio.h"

// A file to count: the path to open it by, and its name as shown in a
// column's header (as given, or from the folder given: "notes/a.txt").
struct InputFile {
  std::string path;
  std::string name;
  bool inFolder = false;  // found in a folder given, not named
};

struct ExpandedInputs {
  std::vector<InputFile> files;
  std::vector<FileError> unreadable;  // found in a folder and left out
  std::vector<std::string> notText;   // found in a folder, not text, left out

  std::vector<std::string> Paths() const;
  std::vector<std::string> Names() const;
  // For each file, whether it was found in a folder (for FolderFiles).
  std::vector<bool> InFolder() const;
};

// When the start of a folder's files is looked at: as the folder is opened,
// or by the count as it first reads each one (see FolderFiles), which then
// opens each file once rather than twice.
enum class HeadCheck { OnOpening, ByTheCount };

// A file's first kHeadSize bytes, or fewer; throws FileError where it
// cannot be opened or read.
std::string FileHead(const std::string& path);

// Whether a file's first bytes (up to kHeadSize) are no text: a NUL byte
// in them that no UTF-16 accounts for, as in a program, an image or an archive.
bool LooksBinary(std::string_view head);

// Each input as given, but a folder: its regular files and those of its
// folders, in path order. A file of a folder that cannot be read, or whose
// start is not text, is left out and told of; the files given by name are
// kept as they are, to be read or failed on when counted. The folders'
// files are looked at by `jobs` threads; with HeadCheck::ByTheCount they are
// kept all, to be looked at as they are counted.
ExpandedInputs ExpandInputs(const std::vector<std::string>& inputs, unsigned jobs = 1,
                            HeadCheck check = HeadCheck::OnOpening);
