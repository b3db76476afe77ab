// The files of a folder and its folders, for a count of them all.
#pragma once

#include <string>
#include <vector>

// A file found in a folder: the path to open it by, and its name from the
// folder given ("notes/a.txt").
struct WalkedFile {
  std::string path;
  std::string name;
};

// A folder or file found that could not be looked into, with the system's reason.
struct WalkFailure {
  std::string path;
  std::string reason;
};

struct FolderWalk {
  std::vector<WalkedFile> files;  // in the order of their names, byte by byte
  std::vector<WalkFailure> failures;
};

// The regular files in `folder` and below. A symbolic link is taken only to
// a regular file inside the folder, so that a walk never leaves it and never
// loops; links to folders are left alone, their files being found where they lie.
FolderWalk WalkFolder(const std::string& folder);

// Whether `path` names a folder (following a symbolic link).
bool IsFolder(const std::string& path);
