#include "platform/filewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A symbolic link is followed, so that the link stays and its target is replaced.
std::string ResolvedTarget(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const auto target = std::filesystem::weakly_canonical(path, error);
  return error ? path : target.string();
}

int CreateTemporaryBeside(const std::string& target, std::string& tempPath) {
  const std::filesystem::path p(target);
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = ".";
    name += p.filename().string();
    name += '.';
    name += std::to_string(random());
    name += ".tmp";
    tempPath = (p.parent_path() / name).string();
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

WriteResult WriteInPlace(const std::string& target, std::string_view bytes, bool existed) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return WriteResult::CannotCreate;
  const bool written = WriteAll(fd, bytes);
  const bool closed = ::close(fd) == 0;
  if (written && closed) return WriteResult::Written;
  if (!existed) ::unlink(target.c_str());
  return WriteResult::WriteFailed;
}

}  // namespace

std::string FullFileName(const std::string& path) {
  std::error_code error;
  const auto full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

WriteResult ReplaceFile(const std::string& path, std::string_view bytes) {
  const std::string target = ResolvedTarget(path);
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && S_ISDIR(old.st_mode)) return WriteResult::CannotCreate;
  if (existed && !S_ISREG(old.st_mode)) return WriteInPlace(target, bytes, true);

  std::string tempPath;
  const int fd = CreateTemporaryBeside(target, tempPath);
  if (fd < 0) return WriteInPlace(target, bytes, existed);

  bool ok = !existed || ::fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(tempPath.c_str());
    return WriteResult::WriteFailed;
  }
  if (::rename(tempPath.c_str(), target.c_str()) != 0) {
    ::unlink(tempPath.c_str());
    return WriteResult::CannotCreate;
  }
  return WriteResult::Written;
}
