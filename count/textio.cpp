#include "count/textio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/filewrite.h"

namespace {

constexpr std::size_t kPieceSize = 1 << 20;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads at most `limit` bytes, or to the end when there is no limit, and hands
// them on up to the first NUL. Returns the number of bytes read.
std::uint64_t ReadPieces(int fd, std::optional<std::uint64_t> limit, const PieceSink& sink) {
  std::vector<char> buffer(kPieceSize);
  std::uint64_t done = 0;
  while (!limit || done < *limit) {
    const std::size_t want = limit ? std::min<std::uint64_t>(buffer.size(), *limit - done) : buffer.size();
    const ssize_t n = ::read(fd, buffer.data(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (n == 0 && limit)) throw FileError("Stream read error");
    if (n == 0) break;
    done += static_cast<std::uint64_t>(n);
    const std::string_view piece(buffer.data(), static_cast<std::size_t>(n));
    const std::size_t nul = piece.find('\0');
    sink(piece.substr(0, nul));
    if (nul != std::string_view::npos) break;  // the text ends at a NUL
  }
  return done;
}

}  // namespace

std::string FullFileName(const std::string& path) {
  std::error_code error;
  const auto full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

Text FileText(std::string path) {
  return [path = std::move(path)](const PieceSink& sink) {
    const auto cannotOpen = [&] { return FileError("Cannot open file " + FullFileName(path)); };
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw cannotOpen();
    if (S_ISSOCK(info.st_mode)) return;  // nothing to read; opening one would fail
    // Non-blocking, so that opening a FIFO with no writer does not wait.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode)) throw cannotOpen();
    if (!S_ISREG(info.st_mode)) return;  // a device has no size and reads as empty
    ReadPieces(file.get(), static_cast<std::uint64_t>(info.st_size), sink);
  };
}

Text StreamText(int fd) {
  return [fd](const PieceSink& sink) { ReadPieces(fd, std::nullopt, sink); };
}

Text MemoryText(std::string_view text) {
  return [text](const PieceSink& sink) { sink(text.substr(0, text.find('\0'))); };
}

std::optional<CountReport> CountText(const Text& text, const CountOptions& options) {
  WordTally tally(options);
  text([&](std::string_view piece) { tally.Feed(piece); });
  if (tally.TextEmpty()) return std::nullopt;
  tally.Finish();
  return MakeReport(tally, options);
}

void WriteReportFile(const std::string& path, std::string_view fileBytes) {
  switch (ReplaceFile(path, fileBytes)) {
    case WriteResult::Written:
      return;
    case WriteResult::CannotCreate:
      throw FileError("Cannot create file " + FullFileName(path));
    case WriteResult::WriteFailed:
      throw FileError("Stream write error");
  }
}
