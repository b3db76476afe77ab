#include "count/inputs.h"

#include <fcntl.h>

#include <cstring>

#include "encoding/encodingguess.h"
#include "platform/filedescriptor.h"
#include "platform/folderwalk.h"
#include "platform/syscalls.h"

namespace {

}  // namespace

std::string FileHead(const std::string& path) {
  const FileDescriptor file(OpenFile(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) throw FileError("Cannot open file", path, std::strerror(errno));
  std::string head(kHeadSize, '\0');
  std::size_t done = 0;
  try {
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

void AddFolder(const std::string& folder, ExpandedInputs& out) {
  FolderWalk walk = WalkFolder(folder);
  for (const WalkFailure& failure : walk.failures) {
    out.unreadable.emplace_back("Cannot open folder", failure.path, failure.reason);
  }
  for (WalkedFile& file : walk.files) {
    try {
      if (LooksBinary(FileHead(file.path))) {
        out.notText.push_back(file.path);
        continue;
      }
    } catch (const FileError& error) {
      out.unreadable.push_back(error);
      continue;
    }
    out.files.push_back({std::move(file.path), std::move(file.name)});
  }
}

}  // namespace

bool LooksBinary(std::string_view head) {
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

ExpandedInputs ExpandInputs(const std::vector<std::string>& inputs) {
  ExpandedInputs out;
  for (const std::string& input : inputs) {
    if (input != "-" && IsFolder(input)) {
      AddFolder(input, out);
    } else {
      out.files.push_back({input, input});
    }
  }
  return out;
}
