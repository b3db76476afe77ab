#include "platform/filewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>

#include "platform/filedescriptor.h"
#include "platform/syscalls.h"

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

std::optional<WriteFailure> Failed(WriteFailure::Step step, std::error_code error = LastError()) {
  return WriteFailure{step, error};
}

// What the signal handler needs to know of the write under way. It may not
// allocate, so the temporary file's name is kept in a fixed buffer.
char temporaryPath[4096];
volatile std::sig_atomic_t temporaryPathSet = 0;
volatile std::sig_atomic_t writingInPlace = 0;
volatile std::sig_atomic_t signalWhileWriting = 0;

void EndBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void OnTerminatingSignal(int signal) {
  if (writingInPlace) {
    signalWhileWriting = signal;  // acted on once the file is whole
    return;
  }
  if (temporaryPathSet) ::unlink(temporaryPath);
  EndBySignal(signal);
}

// Marks a file written in place for as long as it lives; a terminating
// signal that came meanwhile ends the program afterwards.
class InPlaceWrite {
 public:
  InPlaceWrite() { writingInPlace = 1; }
  ~InPlaceWrite() {
    writingInPlace = 0;
    if (const int signal = signalWhileWriting) EndBySignal(signal);
  }
  InPlaceWrite(const InPlaceWrite&) = delete;
  InPlaceWrite& operator=(const InPlaceWrite&) = delete;
};

void NoteTemporary(const std::string& path) {
  temporaryPathSet = 0;
  if (path.size() < sizeof temporaryPath) {
    std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
    temporaryPathSet = 1;
  }
}

void UnlinkTemporary(const std::string& tempPath) {
  ::unlink(tempPath.c_str());
  temporaryPathSet = 0;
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

std::string FolderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

// Whether a link may be followed: not another user's link in a sticky folder
// that others may write, unless the folder is that user's.
bool MayFollow(const std::string& link, const struct stat& linkInfo) {
  if (linkInfo.st_uid == ::geteuid()) return true;
  struct stat folder {};
  if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
  const bool sticky = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !sticky || folder.st_uid == linkInfo.st_uid;
}

// The file a path names once its symbolic links are followed, each one
// checked; ELOOP for too many, EACCES for one that may not be followed.
std::string FollowLinks(std::string path, std::error_code& error) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    if (!MayFollow(path, info)) {
      error = std::make_error_code(std::errc::permission_denied);
      return path;
    }
    std::error_code unreadable;
    const std::filesystem::path target = std::filesystem::read_symlink(path, unreadable);
    if (unreadable) return path;
    path = target.is_absolute() ? target.string() : (std::filesystem::path(FolderOf(path)) / target).string();
  }
  error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return path;
}

// The error of a file that another took the place of between its check and
// its opening: a link or another file swapped in by someone else.
const std::error_category& ReplacedFileCategory() {
  static const struct : std::error_category {
    const char* name() const noexcept override { return "file"; }
    std::string message(int) const override { return "The file was replaced by another while it was opened"; }
  } category;
  return category;
}

// Opens the file that was checked, for writing: the name is opened once,
// without following a link (its links were followed and checked already)
// and without becoming a controlling terminal, and must still name the same
// file. A file put in its place by someone else meanwhile is refused.
std::optional<FileDescriptor> OpenCheckedFile(const std::string& target, const struct stat& checked,
                                              std::error_code& error) {
  FileDescriptor file(OpenFile(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
  struct stat opened {};
  if (file.get() < 0) {
    error = errno == ELOOP ? std::error_code(1, ReplacedFileCategory()) : LastError();
    return std::nullopt;
  }
  if (::fstat(file.get(), &opened) != 0) {
    error = LastError();
    return std::nullopt;
  }
  if (opened.st_dev != checked.st_dev || opened.st_ino != checked.st_ino) {
    error = std::error_code(1, ReplacedFileCategory());
    return std::nullopt;
  }
  return file;
}

// An unnamed file to gather a file's new content in until it is written in
// place: in the file's folder, on its disk, or else in the temporary folder;
// -1 where neither allows one.
int UnnamedFileFor(const std::string& target) {
  std::error_code error;
  for (const std::string& folder : {FolderOf(target), std::filesystem::temp_directory_path(error).string()}) {
    const int fd = OpenFile(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
  }
  return -1;
}

// Copies the first `size` bytes of one file over the start of another.
void CopyOver(int from, int to, std::uint64_t size) {
  std::string block(std::min<std::uint64_t>(size, 1 << 20), '\0');
  for (std::uint64_t at = 0; at < size;) {
    const std::size_t n = ReadSomeAt(from, block.data(), std::min<std::uint64_t>(block.size(), size - at), at);
    if (n == 0) throw std::system_error(EIO, std::generic_category());  // the file gathered in shrank
    WriteAllAt(to, std::string_view(block.data(), n), at);
    at += n;
  }
}

}  // namespace

std::string FullFileName(const std::string& path) {
  std::error_code error;
  const auto full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

FileReplacement::FileReplacement(const std::string& path) { Begin(path); }

FileReplacement::~FileReplacement() { RemoveTemporary(); }

void FileReplacement::Begin(const std::string& path) {
  if (const std::optional<int> fd = NamedDescriptor(path)) {
    out_ = *fd;
    return;
  }
  std::error_code refused;
  target_ = FollowLinks(path, refused);
  if (refused) return Fail({WriteFailure::Create, refused});
  struct stat old {};
  if (::stat(target_.c_str(), &old) != 0) {
    if (errno != ENOENT) return Fail({WriteFailure::Create, LastError()});
    return BeginBeside(nullptr);
  }
  if (S_ISDIR(old.st_mode)) return Fail({WriteFailure::Create, std::make_error_code(std::errc::is_a_directory)});
  // As the shell's ">" would refuse.
  if (::access(target_.c_str(), W_OK) != 0) return Fail({WriteFailure::Create, LastError()});
  // Renaming over a file would break its other links or make the writer its owner.
  if (!S_ISREG(old.st_mode) || old.st_nlink > 1 || old.st_uid != ::geteuid()) return BeginInPlace(old);
  BeginBeside(&old);
}

// A new file, or one that can be replaced: written beside and renamed over,
// with the old one's mode and, where the writer may give it, its group.
void FileReplacement::BeginBeside(const struct stat* old) {
  const int fd = CreateTemporaryBeside(target_, temporary_);
  if (fd < 0) {
    const std::error_code error = LastError();
    temporary_.clear();
    temporaryPathSet = 0;
    // The folder allows no new file: an existing file is written in place.
    return old ? BeginInPlace(*old) : Fail({WriteFailure::Create, error});
  }
  way_ = Way::Beside;
  file_.emplace(fd);
  out_ = fd;
  if (old && ::fchmod(fd, old->st_mode & 07777) != 0) return Fail({WriteFailure::Create, LastError()});
  if (old && ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
    // A group the writer does not belong to cannot be kept; the file gets the writer's.
  }
}

// Opened now, written at Commit; a device or FIFO is written as the pieces come.
void FileReplacement::BeginInPlace(const struct stat& old) {
  std::error_code refused;
  std::optional<FileDescriptor> file = OpenCheckedFile(target_, old, refused);
  if (!file) return Fail({WriteFailure::Create, refused});
  file_.emplace(std::move(*file));
  if (!S_ISREG(old.st_mode)) {
    out_ = file_->get();
    return;
  }
  way_ = Way::InPlace;
  out_ = UnnamedFileFor(target_);
  if (out_ >= 0) aside_.emplace(out_);
}

bool FileReplacement::Write(std::string_view piece) {
  if (failure_) return false;
  try {
    if (out_ >= 0) {
      WriteAll(out_, piece);
    } else {
      held_ += piece;
    }
  } catch (const std::system_error& error) {
    Fail({WriteFailure::Write, error.code()});
    return false;
  }
  size_ += piece.size();
  return true;
}

std::optional<WriteFailure> FileReplacement::Commit() {
  if (!failure_) {
    if (const std::optional<WriteFailure> failure = Replace()) Fail(*failure);
  }
  return failure_;
}

std::optional<WriteFailure> FileReplacement::Replace() {
  if (way_ == Way::Beside) {
    if (::fsync(out_) != 0) return Failed(WriteFailure::Write);
    file_.reset();
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return Failed(WriteFailure::Create);
    temporary_.clear();
    temporaryPathSet = 0;
  }
  if (way_ == Way::InPlace) {
    // The new size reserved first, so that a full disk fails before anything
    // changes; a terminating signal waits until the file is whole.
    const int file = file_->get();
    try {
      ReserveRoom(file, size_);
      const InPlaceWrite whole;
      if (aside_) {
        CopyOver(aside_->get(), file, size_);
      } else {
        WriteAllAt(file, held_, 0);
      }
      if (::ftruncate(file, static_cast<off_t>(size_)) != 0 || ::fsync(file) != 0) return Failed(WriteFailure::Write);
    } catch (const std::system_error& error) {
      return Failed(WriteFailure::Write, error.code());
    }
  }
  return std::nullopt;
}

void FileReplacement::Fail(WriteFailure failure) {
  failure_ = failure;
  RemoveTemporary();
}

void FileReplacement::RemoveTemporary() {
  if (temporary_.empty()) return;
  file_.reset();
  UnlinkTemporary(temporary_);
  temporary_.clear();
}

std::optional<WriteFailure> ReplaceFile(const std::string& path, std::string_view bytes) {
  FileReplacement replacement(path);
  replacement.Write(bytes);
  return replacement.Commit();
}

void ProtectWritesFromSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, OnTerminatingSignal);
}
