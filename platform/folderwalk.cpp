/*
 * Walks a folder tree depth first, collecting its regular files and the failures it meets.
 * WalkFolder resolves the root's canonical path first, since Visit's link test compares against
 * it. Visit then recurses from the root, and the files are sorted by name at the end. Paths handed
 * back are built from the root as given, while links are judged by where they canonically lead.
 */
#include "platform/folderwalk.h"

#include <algorithm>
#include <system_error>

#include "platform/syscalls.h"

namespace {

// The state of one walk: Visit reads root and canonical and adds to found, so canonical must be
// set before Visit runs.
struct Walk {
  std::string root;       // as given, for the paths to open
  std::string canonical;  // where the links may lead
  FolderWalk found;

  std::string PathOf(const std::string& name) const {
    return root.ends_with('/') ? root + name : root + "/" + name;
  }

  // True only for a path strictly below the canonical root: with /home/u, /home/u/a passes,
  // /home/uv/a fails the '/' test, and /home/u itself fails on size.
  bool Inside(const std::string& path) const {
    return path.size() > canonical.size() && path.starts_with(canonical) &&
           (canonical.ends_with('/') || path[canonical.size()] == '/');
  }

  // The folder `name` ("" for the root) and below.
  void Visit(const std::string& name) {
    const std::string folder = name.empty() ? root : PathOf(name);
    std::vector<FolderEntry> entries;
    try {
      entries = FolderEntries(folder);
    } catch (const std::system_error& error) {
      found.failures.push_back({folder, error.code().message()});
      return;
    }
    for (const FolderEntry& entry : entries) {
      const std::string inner = name.empty() ? entry.name : name + "/" + entry.name;
      const std::string path = PathOf(inner);
      try {
        // An entry whose kind the listing left unknown is looked up without following links, so a
        // link is still seen as a link.
        const PathStatus::Kind kind = entry.kind ? *entry.kind : StatusOf(path, false).kind;
        if (kind == PathStatus::Folder) Visit(inner);
        if (kind == PathStatus::File) found.files.push_back({path, inner});
        // A link counts only when it leads to a regular file whose canonical place lies inside the
        // root; a link to a folder gives a Folder kind and is left alone.
        if (kind == PathStatus::Link && StatusOf(path, true).kind == PathStatus::File &&
            Inside(CanonicalPath(path))) {
          found.files.push_back({path, inner});
        }
      } catch (const std::system_error& error) {
        // A link that leads nowhere is no file of the folder's.
        if (error.code() == std::errc::no_such_file_or_directory) continue;
        found.failures.push_back({path, error.code().message()});
      }
    }
  }
};

}  // namespace

FolderWalk WalkFolder(const std::string& folder) {
  Walk walk{folder, {}, {}};
  try {
    // Without a canonical root no link could be judged, so the walk ends here with this one
    // failure and no files.
    walk.canonical = CanonicalPath(folder);
  } catch (const std::system_error& error) {
    walk.found.failures.push_back({folder, error.code().message()});
    return walk.found;
  }
  walk.Visit("");
  std::sort(walk.found.files.begin(), walk.found.files.end(),
            [](const WalkedFile& a, const WalkedFile& b) { return a.name < b.name; });
  return walk.found;
}

bool IsFolder(const std::string& path) {
  try {
    return StatusOf(path, true).kind == PathStatus::Folder;
  } catch (const std::system_error&) {
    return false;  // reading it will tell what is wrong
  }
}
