/*
 * Reads back the bytes of the contexts found, from stretches held in memory, from a text held
 * whole, or from a file opened again by its path. HeldBytes keeps runs of bytes by their offset in
 * the text, growing the last run when new bytes start inside it or right at its end. FileBytes
 * given shared OpenFiles keeps a limited number of descriptors open across all its instances,
 * under one mutex, closing the least recently used first. It refuses to read a file that has
 * changed since it was opened. ContextReader keeps one block read from a source, so lines read in
 * the text's order share reads.
 */
#include "count/contextbytes.h"

#include <fcntl.h>

#include <algorithm>
#include <system_error>

#include "count/textio.h"
#include "platform/syscalls.h"

std::string_view HeldBytes::Read(std::uint64_t at, std::size_t n, std::string&) const {
  // The last stretch starting at `at` or before it.
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), at, [](std::uint64_t a, const Run& run) { return a < run.at; });
  if (after == runs_.begin()) return {};
  const Run& run = *(after - 1);
  const std::uint64_t into = at - run.at;
  // `at` in a gap between runs gives nothing; a read past a run's end is cut short: a run of 50
  // bytes at 100, read at 140 for 20, gives 10.
  if (into >= run.size) return {};
  return std::string_view(bytes_).substr(run.from + into, std::min<std::uint64_t>(n, run.size - into));
}

void HeldBytes::Keep(std::uint64_t at, std::string_view bytes) {
  const std::uint64_t end = End();
  // Keeping 40 bytes at 120 while the last run covers 100 to 150 appends only the 10 bytes from
  // 150 on.
  if (!runs_.empty() && at <= end) {
    if (at + bytes.size() <= end) return;
    const auto held = static_cast<std::size_t>(end - at);
    bytes_.append(bytes.substr(held));
    runs_.back().size += bytes.size() - held;
    return;
  }
  runs_.push_back({at, bytes_.size(), bytes.size()});
  bytes_.append(bytes);
}

void HeldBytes::KeepAll(const HeldBytes& more, std::uint64_t shift) {
  // Keep merges the shifted runs with those already held.
  for (const Run& run : more.runs_) Keep(run.at + shift, std::string_view(more.bytes_).substr(run.from, run.size));
}

std::string_view SharedBytes::Read(std::uint64_t at, std::size_t n, std::string&) const {
  const std::string_view text = *text_;
  if (at >= text.size()) return {};
  return text.substr(static_cast<std::size_t>(at), n);
}

namespace {

// Size and modification time are compared too, so a file rewritten in place, on the same inode,
// counts as changed.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

int OpenedFile(const std::string& path) {
  // Not waiting for a FIFO's writer: such a file is refused below.
  const int fd = OpenFile(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw FileError("Cannot open file", path, LastSystemError());
  return fd;
}

}  // namespace

FileBytes::FileBytes(std::string path, std::shared_ptr<OpenFiles> shared)
    : path_(std::move(path)), shared_(std::move(shared)) {
  auto fd = std::make_shared<const FileDescriptor>(OpenedFile(path_));
  if (::fstat(fd->get(), &opened_) != 0) throw FileError("Cannot read file", path_, LastSystemError());
  if (!S_ISREG(opened_.st_mode)) throw FileError("Cannot read again", path_, "not a regular file");
  if (!shared_) {
    fd_ = std::move(fd);
    return;
  }
  const std::lock_guard lock(shared_->mutex_);
  KeepOpen(std::move(fd));
}

FileBytes::~FileBytes() {
  if (!shared_) return;
  const std::lock_guard lock(shared_->mutex_);
  // A descriptor taken by KeepOpen of another instance was already popped from the list.
  if (fd_) shared_->open_.erase(place_);
}

void FileBytes::KeepOpen(Descriptor fd) const {
  std::list<const FileBytes*>& open = shared_->open_;
  // The caller holds the mutex. Only the evicted object's own copy is reset: a Read holding
  // another copy keeps the file open until it is done.
  if (open.size() >= shared_->most_) {
    const FileBytes* oldest = open.front();
    oldest->fd_.reset();
    open.pop_front();
  }
  fd_ = std::move(fd);
  place_ = open.insert(open.end(), this);
}

FileBytes::Descriptor FileBytes::Opened() const {
  if (!shared_) return fd_;
  const std::lock_guard lock(shared_->mutex_);
  if (fd_) {
    // Moving to the back marks it most recently used; `place_` stays valid, as splice keeps list
    // iterators.
    shared_->open_.splice(shared_->open_.end(), shared_->open_, place_);
    return fd_;
  }
  auto fd = std::make_shared<const FileDescriptor>(OpenedFile(path_));
  struct stat now = {};
  if (::fstat(fd->get(), &now) != 0) throw FileError("Cannot read file", path_, LastSystemError());
  // Opened by its name again, it may be another file now: one saved over it.
  if (!SameFile(now, opened_)) {
    throw FileError("Cannot show the lines of", path_, "the file has changed since it was searched");
  }
  KeepOpen(fd);
  return fd;
}

std::string_view FileBytes::Read(std::uint64_t at, std::size_t n, std::string& room) const {
  const Descriptor fd = Opened();
  struct stat now = {};
  if (::fstat(fd->get(), &now) != 0) throw FileError("Cannot read file", path_, LastSystemError());
  // Checked on every read, as an open file can still be written while it is held.
  if (!SameFile(now, opened_)) {
    throw FileError("Cannot show the lines of", path_, "the file has changed since it was searched");
  }
  room.resize(n);
  std::size_t got = 0;
  try {
    while (got < n) {
      const std::size_t read = ReadSomeAt(fd->get(), room.data() + got, n - got, at + got);
      // Zero bytes read means the file's end: the result is shorter than `n`.
      if (read == 0) break;
      got += read;
    }
  } catch (const std::system_error& error) {
    throw FileError("Cannot read file", path_, error);
  }
  room.resize(got);
  return room;
}

ContextReader& ContextReader::From(const ContextBytes* bytes) {
  if (bytes != bytes_) *this = ContextReader(bytes);
  return *this;
}

std::string_view ContextReader::Read(std::uint64_t at, std::size_t n) {
  if (!bytes_) return {};
  // A range not wholly inside the block held means a new read.
  if (at < blockAt_ || at + n > blockAt_ + block_.size()) {
    // Lines in the text's order are read a block at a time; lines far
    // apart (ordered by their words) each on its own.
    const bool onward = at >= lastAt_ && at - lastAt_ < kBlock;
    block_ = bytes_->Read(at, onward ? std::max(n, kBlock) : n, room_);
    blockAt_ = at;
  }
  lastAt_ = at;
  const auto into = static_cast<std::size_t>(at - blockAt_);
  // The block can be shorter than asked near the text's end, so `into` may pass its size.
  return into >= block_.size() ? std::string_view() : block_.substr(into, n);
}
