// The bytes a concordance's lines are cut from when they are shown, copied or
// saved: a line is kept as its place in them, not as its text, so that ten
// million lines take a few hundred megabytes.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/filedescriptor.h"

class ContextBytes {
 public:
  virtual ~ContextBytes() = default;
  // The bytes [at, at + n), in `room` where they are not held; fewer past
  // the end. Throws FileError when they cannot be read as they were.
  virtual std::string_view Read(std::uint64_t at, std::size_t n, std::string& room) const = 0;
};

// Stretches of a text's bytes held in memory: the contexts of a batch of
// lines found, which come in the text's order, each stretch starting no
// earlier than the one before.
class HeldBytes : public ContextBytes {
 public:
  std::string_view Read(std::uint64_t at, std::size_t n, std::string& room) const override;
  // Holds the bytes from `at` on, as far as they are not held yet.
  void Keep(std::uint64_t at, std::string_view bytes);
  // Holds what `more` holds too, its stretches lying `shift` bytes further
  // on and after these.
  void KeepAll(const HeldBytes& more, std::uint64_t shift = 0);
  // Where the bytes held end: the place after the last.
  std::uint64_t End() const { return runs_.empty() ? 0 : runs_.back().at + runs_.back().size; }

 private:
  struct Run {
    std::uint64_t at;  // in the text
    std::size_t from;  // in bytes_
    std::size_t size;
  };
  std::vector<Run> runs_;
  std::string bytes_;
};

// A text held whole elsewhere: the pasted text, kept for its count.
class SharedBytes : public ContextBytes {
 public:
  explicit SharedBytes(std::shared_ptr<const std::string> text) : text_(std::move(text)) {}
  std::string_view Read(std::uint64_t at, std::size_t n, std::string& room) const override;

 private:
  std::shared_ptr<const std::string> text_;
};

class FileBytes;

// Files read again that share a number of descriptors kept open: those of
// a folder of thousands of files searched for a concordance. The file read
// longest ago is closed to open another.
class OpenFiles {
 public:
  explicit OpenFiles(std::size_t most) : most_(std::max<std::size_t>(most, 1)) {}

 private:
  friend class FileBytes;
  std::mutex mutex_;
  std::size_t most_;
  std::list<const class FileBytes*> open_;  // the file read last, last
};

// A file read again where it was searched. It is kept open, so that a file
// replaced by another of the name (as editors save) still shows what was
// searched; one changed in place (its size or time of change other than when
// opened) is told of rather than shown wrong. One of several sharing
// OpenFiles may be closed meanwhile: opened again, it must still be the file
// first opened, unchanged.
class FileBytes : public ContextBytes {
 public:
  // Throws FileError "Cannot open file <name>" with the system's reason.
  explicit FileBytes(std::string path, std::shared_ptr<OpenFiles> shared = nullptr);
  ~FileBytes() override;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  std::string_view Read(std::uint64_t at, std::size_t n, std::string& room) const override;

 private:
  using Descriptor = std::shared_ptr<const FileDescriptor>;
  // The descriptor to read by, opened again if it was closed; it stays open
  // while a read holds it, even when closed meanwhile for another file.
  Descriptor Opened() const;
  void KeepOpen(Descriptor fd) const;  // with shared_->mutex_ held

  std::string path_;
  std::shared_ptr<OpenFiles> shared_;
  mutable Descriptor fd_;  // none while closed for another file
  mutable std::list<const FileBytes*>::iterator place_;  // in shared_->open_, while open
  struct stat opened_ = {};
};

// Reads a text's bytes for lines cut one after another: a block at a time
// while they come in the text's order, so that each block is read once, not
// once a line.
class ContextReader {
 public:
  explicit ContextReader(const ContextBytes* bytes) : bytes_(bytes) {}
  std::string_view Read(std::uint64_t at, std::size_t n);
  // Reads `bytes` from now on: lines of several files are cut from each in turn.
  ContextReader& From(const ContextBytes* bytes);

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  const ContextBytes* bytes_;
  std::string room_;
  std::string_view block_;
  std::uint64_t blockAt_ = 0;
  std::uint64_t lastAt_ = UINT64_MAX;  // where the last line read was: a first line is read alone
};
