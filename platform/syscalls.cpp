/*
 * Thin wrappers over POSIX calls that turn a failure into std::system_error built from errno.
 * Reads, writes, opens and space reservation go through one table of function pointers, so
 * changing its entries changes what every such wrapper calls. Status, folder listing, mapping and
 * path resolution call the system directly. Writes loop until every byte is out.
 */
#include "platform/syscalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace {

int RealOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

}  // namespace

// fallocate, not posix_fallocate: where the file system cannot reserve,
// glibc's emulation of the latter reads the file, which a descriptor opened
// only for writing cannot.
SystemCalls RealCalls() { return {::read, ::pread, ::write, ::pwrite, RealOpen, ::fallocate}; }

// Filled once, at the first call, and returned by reference, so its entries can be replaced.
SystemCalls& Calls() {
  static SystemCalls calls = RealCalls();
  return calls;
}

// Must be called right after the failing call, before anything else can change errno.
std::system_error LastSystemError() { return std::system_error(errno, std::generic_category()); }

std::size_t ReadSome(int fd, char* buffer, std::size_t size) {
  const ssize_t n = RetryOnInterrupt([&] { return Calls().read(fd, buffer, size); });
  if (n < 0) throw LastSystemError();
  return static_cast<std::size_t>(n);
}

std::size_t ReadSomeAt(int fd, char* buffer, std::size_t size, std::uint64_t at) {
  const ssize_t n = RetryOnInterrupt([&] { return Calls().pread(fd, buffer, size, static_cast<off_t>(at)); });
  if (n < 0) throw LastSystemError();
  return static_cast<std::size_t>(n);
}

namespace {

// A write that wrote nothing of a non-empty buffer would loop for ever; the
// system says that only of a device that is out of room.
void CheckWritten(ssize_t n) {
  if (n < 0) throw LastSystemError();
  if (n == 0) throw std::system_error(ENOSPC, std::generic_category());
}

}  // namespace

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = RetryOnInterrupt([&] { return Calls().write(fd, bytes.data(), bytes.size()); });
    CheckWritten(n);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void WriteAllAt(int fd, std::string_view bytes, std::uint64_t at) {
  while (!bytes.empty()) {
    const ssize_t n =
        RetryOnInterrupt([&] { return Calls().pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)); });
    CheckWritten(n);
    bytes.remove_prefix(static_cast<std::size_t>(n));
    // The offset moves with the bytes written, so a short pwrite resumes where it stopped.
    at += static_cast<std::uint64_t>(n);
  }
}

int OpenFile(const char* path, int flags, mode_t mode) {
  return RetryOnInterrupt([&] { return Calls().open(path, flags, mode); });
}

void ReserveRoom(int fd, std::uint64_t size) {
  if (size == 0) return;
  const int reserved = RetryOnInterrupt([&] { return Calls().fallocate(fd, 0, 0, static_cast<off_t>(size)); });
  // Mode 0 reserves from offset 0 and grows the file to size. Where the system or the file cannot
  // reserve (EOPNOTSUPP, ENOSYS, EINVAL), the caller goes on without a reservation; any other
  // failure, such as ENOSPC, throws.
  if (reserved == 0 || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return;
  throw LastSystemError();
}

std::string ReadToEnd(int fd) {
  std::string data;
  for (std::size_t n = 1; n > 0;) {
    const std::size_t at = data.size();
    // The buffer grows by 64 KiB per read and is trimmed to what came: a 100000-byte regular file
    // takes reads of 65536, 34464 and 0.
    data.resize(at + (1 << 16));
    n = ReadSome(fd, data.data() + at, 1 << 16);
    data.resize(at + n);
  }
  return data;
}

const char* MapFile(int fd, std::size_t size) {
  // A private, read-only mapping of the first size bytes; mmap refuses a size of zero, which then
  // throws.
  void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (bytes == MAP_FAILED) throw LastSystemError();
  return static_cast<const char*>(bytes);
}

void UnmapFile(const char* bytes, std::size_t size) { ::munmap(const_cast<char*>(bytes), size); }

PathStatus StatusOf(const std::string& path, bool followLink) {
  struct stat info {};
  if ((followLink ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) throw LastSystemError();
  PathStatus status;
  status.size = static_cast<std::uint64_t>(info.st_size);
  // A device, FIFO or socket sets no kind here and keeps PathStatus's default; when links are not
  // followed, a link's size is the length of the path it holds.
  if (S_ISREG(info.st_mode)) status.kind = PathStatus::File;
  if (S_ISDIR(info.st_mode)) status.kind = PathStatus::Folder;
  if (S_ISLNK(info.st_mode)) status.kind = PathStatus::Link;
  return status;
}

std::vector<FolderEntry> FolderEntries(const std::string& path) {
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
  if (!folder) throw LastSystemError();
  std::vector<FolderEntry> entries;
  for (;;) {
    errno = 0;  // readdir tells its end from a failure only by errno
    const dirent* entry = ::readdir(folder.get());
    if (!entry) {
      if (errno != 0) throw LastSystemError();
      return entries;
    }
    const std::string_view name = entry->d_name;
    // Skipping these keeps a walk from revisiting the folder itself or its parent.
    if (name == "." || name == "..") continue;
    // Most file systems give the kind with the name, which saves an lstat a file.
    std::optional<PathStatus::Kind> kind;
    if (entry->d_type == DT_REG) kind = PathStatus::File;
    if (entry->d_type == DT_DIR) kind = PathStatus::Folder;
    if (entry->d_type == DT_LNK) kind = PathStatus::Link;
    // A kind the listing gives that is no file, folder or link becomes Other; DT_UNKNOWN leaves
    // the kind empty for the caller to look up.
    if (entry->d_type != DT_UNKNOWN && !kind) kind = PathStatus::Other;
    entries.push_back({std::string(name), kind});
  }
}

std::string CanonicalPath(const std::string& path) {
  // realpath resolves every link, '.' and '..', and fails when any part is missing; std::free
  // releases the buffer it allocates.
  const std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), std::free);
  if (!resolved) throw LastSystemError();
  return resolved.get();
}

std::error_code ReplaceProcess(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(path.c_str(), argv.data());
  // execv returns only on failure, so errno still holds the reason; argv points into arguments,
  // which outlive the call.
  return {errno, std::system_category()};
}
