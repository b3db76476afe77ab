/*
 * Turns the inputs given to a count into the files it will read. Each input other than "-" that is
 * a folder is walked, and its files are either all kept or first sorted by their first bytes into
 * text, not text and unreadable. ExpandInputs passes each folder to AddFolder, and AddFolder uses
 * HeadsOf to read every file's head on several threads that share one atomic index. FileHead does
 * the reading and LooksBinary the judging.
 */
#include "count/inputs.h"

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

#include "encoding/encodingguess.h"
#include "platform/filedescriptor.h"
#include "platform/folderwalk.h"
#include "platform/syscalls.h"
#include "platform/threads.h"

std::string FileHead(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  const FileDescriptor file(OpenFile(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) throw FileError("Cannot open file", path, std::strerror(errno));
  std::string head(kHeadSize, '\0');
  std::size_t done = 0;
  try {
    // n starts at 1 so that the first read runs. The loop ends when a read returns 0 at end of
    // file or when the buffer is full. A 10-byte file takes one read of 10 and then one of 0,
    // which leaves done at 10.
    for (std::size_t n = 1; n > 0 && done < head.size(); done += n) {
      n = ReadSomeAt(file.get(), head.data() + done, head.size() - done, done);
    }
  } catch (const std::system_error& error) {
    throw FileError("Cannot read file", path, error);
  }
  head.resize(done);
  return head;
}

namespace {

// Whether each file's start is text, looked at by `jobs` threads: a folder
// of many small files spends as long opening them as counting them.
struct Head {
  bool text = false;
  std::optional<FileError> error;
};

std::vector<Head> HeadsOf(const std::vector<WalkedFile>& files, unsigned jobs) {
  std::vector<Head> heads(files.size());
  std::atomic<std::size_t> next{0};
  const auto look = [&](unsigned) {
    // Each thread claims the next index atomically, so every file is looked at once and each
    // heads[i] is written by one thread only, with no lock.
    for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
      try {
        heads[i].text = !LooksBinary(FileHead(files[i].path));
      } catch (const FileError& error) {
        heads[i].error = error;
      }
    }
  };
  // The thread count is the file count held between 1 and jobs, with 0 jobs taken as 1: 3 files
  // with jobs 8 run 3 threads, and no files still start one, which finds nothing to do.
  RunInParallel(static_cast<unsigned>(std::clamp<std::size_t>(files.size(), 1, std::max(jobs, 1u))), look);
  return heads;
}

void AddFolder(const std::string& folder, unsigned jobs, HeadCheck check, ExpandedInputs& out) {
  FolderWalk walk = WalkFolder(folder);
  for (const WalkFailure& failure : walk.failures) {
    out.unreadable.emplace_back("Cannot open folder", failure.path, failure.reason);
  }
  if (check == HeadCheck::ByTheCount) {
    for (WalkedFile& file : walk.files) out.files.push_back({std::move(file.path), std::move(file.name), true});
    return;
  }
  // heads lines up index for index with walk.files.
  std::vector<Head> heads = HeadsOf(walk.files, jobs);
  for (std::size_t i = 0; i < walk.files.size(); ++i) {
    if (heads[i].error) {
      out.unreadable.push_back(std::move(*heads[i].error));
    } else if (!heads[i].text) {
      out.notText.push_back(std::move(walk.files[i].path));
    } else {
      out.files.push_back({std::move(walk.files[i].path), std::move(walk.files[i].name), true});
    }
  }
}

}  // namespace

bool LooksBinary(std::string_view head) {
  // Without a NUL byte the head is text; with one it is binary unless a byte order mark or a
  // UTF-16 byte pattern accounts for it.
  if (head.find('\0') == std::string_view::npos) return false;
  return !ByteOrderMark(head) && !Utf16ByItsBytes(head);
}

std::vector<std::string> ExpandedInputs::Paths() const {
  std::vector<std::string> paths;
  for (const InputFile& file : files) paths.push_back(file.path);
  return paths;
}

std::vector<std::string> ExpandedInputs::Names() const {
  std::vector<std::string> names;
  for (const InputFile& file : files) names.push_back(file.name);
  return names;
}

std::vector<bool> ExpandedInputs::InFolder() const {
  std::vector<bool> inFolder;
  for (const InputFile& file : files) inFolder.push_back(file.inFolder);
  return inFolder;
}

ExpandedInputs ExpandInputs(const std::vector<std::string>& inputs, unsigned jobs, HeadCheck check) {
  ExpandedInputs out;
  for (const std::string& input : inputs) {
    // "-" is never taken for a folder, even where a folder by that name exists.
    if (input != "-" && IsFolder(input)) {
      AddFolder(input, jobs, check, out);
    } else {
      // A named input keeps its path as its name and is not checked here.
      out.files.push_back({input, input, false});
    }
  }
  return out;
}
