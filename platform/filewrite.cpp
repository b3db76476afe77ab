#include "platform/filewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>

namespace {

bool WriteAllAt(int fd, std::string_view bytes) {
  for (off_t at = 0; !bytes.empty();) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    at += n;
  }
  return true;
}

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

// The temporary file being written, for the signal handler: a fixed buffer,
// since a handler may not allocate.
char temporaryPath[4096];
volatile std::sig_atomic_t temporaryPathSet = 0;

void RemoveTemporaryAndDie(int signal) {
  if (temporaryPathSet) ::unlink(temporaryPath);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void NoteTemporary(const std::string& path) {
  temporaryPathSet = 0;
  if (path.size() < sizeof temporaryPath) {
    std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
    temporaryPathSet = 1;
  }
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
    NoteTemporary(tempPath);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void RemoveTemporary(const std::string& tempPath) {
  ::unlink(tempPath.c_str());
  temporaryPathSet = 0;
}

// The descriptor a path names in this process: /dev/stdout, /dev/fd/N ...
std::optional<int> NamedDescriptor(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(prefix)) continue;
    int fd = -1;
    const char* digits = path.c_str() + prefix.size();
    const auto [end, error] = std::from_chars(digits, path.c_str() + path.size(), fd);
    if (error == std::errc() && *end == '\0' && ::fcntl(fd, F_GETFD) != -1) return fd;
  }
  return std::nullopt;
}

// Writes over an existing file through the file itself. A regular file's new
// size is reserved first, so that a full disk fails before anything changes.
WriteResult WriteInPlace(const std::string& target, std::string_view bytes, bool regular) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return WriteResult::CannotCreate;
  bool ok = true;
  if (regular) {
    const int reserved = bytes.empty() ? 0 : ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) ok = false;
    ok = ok && WriteAllAt(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
  } else {
    ok = WriteAll(fd, bytes);
  }
  ok = ::close(fd) == 0 && ok;
  return ok ? WriteResult::Written : WriteResult::WriteFailed;
}

// Writes a new file, or one that can be replaced, beside it and renames it over.
WriteResult WriteBesideAndRename(const std::string& target, std::string_view bytes, const struct stat* old) {
  std::string tempPath;
  const int fd = CreateTemporaryBeside(target, tempPath);
  if (fd < 0) {
    temporaryPathSet = 0;
    // The folder allows no new file: an existing file is written in place.
    return old ? WriteInPlace(target, bytes, true) : WriteResult::CannotCreate;
  }
  bool ok = !old || ::fchmod(fd, old->st_mode & 07777) == 0;
  if (old && ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
    // A group the writer does not belong to cannot be kept; the file gets the writer's.
  }
  ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    RemoveTemporary(tempPath);
    return WriteResult::WriteFailed;
  }
  if (::rename(tempPath.c_str(), target.c_str()) != 0) {
    RemoveTemporary(tempPath);
    return WriteResult::CannotCreate;
  }
  temporaryPathSet = 0;
  return WriteResult::Written;
}

}  // namespace

std::string FullFileName(const std::string& path) {
  std::error_code error;
  const auto full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

WriteResult ReplaceFile(const std::string& path, std::string_view bytes) {
  if (const std::optional<int> fd = NamedDescriptor(path)) {
    return WriteAll(*fd, bytes) ? WriteResult::Written : WriteResult::WriteFailed;
  }
  const std::string target = ResolvedTarget(path);
  struct stat old {};
  if (::stat(target.c_str(), &old) != 0) return WriteBesideAndRename(target, bytes, nullptr);
  if (S_ISDIR(old.st_mode)) return WriteResult::CannotCreate;
  if (::access(target.c_str(), W_OK) != 0) return WriteResult::CannotCreate;  // as the shell's ">" would refuse
  if (!S_ISREG(old.st_mode)) return WriteInPlace(target, bytes, false);
  // Renaming over a file would break its other links or make the writer its owner.
  if (old.st_nlink > 1 || old.st_uid != ::geteuid()) return WriteInPlace(target, bytes, true);
  return WriteBesideAndRename(target, bytes, &old);
}

void RemoveTemporaryFilesOnSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, RemoveTemporaryAndDie);
}
