#include "count/textio.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "count/filetallies.h"
#include "count/folderfiles.h"
#include "count/inputs.h"
#include "count/partcount.h"
#include "encoding/encodingguess.h"
#include "platform/filedescriptor.h"
#include "platform/fileread.h"
#include "platform/filewrite.h"
#include "platform/syscalls.h"

namespace {

// Runs `read`, naming the file `path` in a failure to read it.
template <typename Read>
auto NamingFile(const std::string& path, Read read) {
  try {
    return read();
  } catch (const std::system_error& error) {
    throw FileError("Cannot read file", path, error);
  } catch (const FileShrank&) {
    throw FileError("Cannot read file", path, "file truncated");
  }
}

// A folder's file whose start is no text, found as it is read.
struct NotText {};

// Reads the first `size` bytes of a file, or a stream to its end when there
// is no size, handing on each piece, and whether it is the last of a file of
// known size, while `more` says so. The first piece holds the first
// `leastFirst` bytes, where there are as many.
void ReadPieces(int fd, std::optional<std::uint64_t> size, CountProgress* progress,
                const std::function<bool(std::string_view, bool)>& more, std::size_t leastFirst = 0) {
  PieceBuffer buffer;
  for (std::uint64_t done = 0; !size || done < *size; leastFirst = 0) {
    if (progress) progress->Check();
    const auto readInto = [&](std::size_t from) {
      char* const into = buffer.data() + from;
      return size ? ReadAt(fd, into, std::min<std::uint64_t>(buffer.size() - from, *size - done - from), done + from)
                  : ReadStream(fd, into, buffer.size() - from, [progress] {
                      if (progress) progress->Check();
                    });
    };
    std::size_t n = readInto(0);
    for (std::size_t got = n; got > 0 && n < leastFirst && (!size || done + n < *size); n += got) got = readInto(n);
    if (n == 0) return;
    done += n;
    if (progress) progress->Add(n);
    if (!more(std::string_view(buffer.data(), n), size && done == *size)) return;
  }
}

// What a decoder found in the file `path`.
TextRead ReadBy(const TextDecoder& decoder, const std::string& path) {
  TextRead read;
  read.report = decoder.Decoded() ? ReportEncoding::Utf8 : ReportEncoding::Cp1251;
  read.encoding = decoder.Encoding();
  if (read.encoding.kind == TextEncoding::Auto) read.encoding.kind = TextEncoding::Cp1251;  // nothing read
  if (const auto at = decoder.FirstMalformed()) read.broken.push_back({path, *at});
  return read;
}

// Hands on a text's pieces decoded, each with the bytes it was read from,
// up to the first NUL. `bytes` reads the bytes and hands each piece, and
// whether no bytes follow it, to the function it is given, which tells
// whether to go on.
template <typename ReadBytes>
TextRead DecodeWritten(const TextEncoding& encoding, bool keepSources, const WrittenPieceSink& sink,
                       const std::string& path, ReadBytes bytes) {
  TextDecoder decoder(encoding);
  if (keepSources) decoder.KeepSources();
  bool ended = false;
  const auto handOn = [&](std::string_view text, std::string_view piece) {
    const std::size_t nul = text.find('\0');
    const TextEncoding read = decoder.Encoding();
    sink({text.substr(0, nul), piece, decoder.Sources(), read.kind, read.iconvName});
    ended = nul != std::string_view::npos;  // the text ends at a NUL
  };
  bytes([&](std::string_view piece, bool last) {
    handOn(decoder.Decode(piece, last), piece);
    return !ended;
  });
  if (!ended) handOn(decoder.Finish(), {});
  return ReadBy(decoder, path);
}

// Reads a file's or a stream's bytes and hands on its Windows-1251 text up to
// the first NUL. With `lookAtHead`, a start that LooksBinary throws NotText
// before anything is handed on: the first read is the look.
TextRead ReadText(int fd, std::optional<std::uint64_t> size, const TextEncoding& encoding, CountProgress* progress,
                  const PieceSink& sink, const std::string& path, bool lookAtHead = false) {
  return DecodeWritten(encoding, false, [&](const WrittenPiece& piece) { sink(piece.text); }, path,
                       [&](const auto& more) {
                         if (!lookAtHead) return ReadPieces(fd, size, progress, more);
                         const auto looked = [&](std::string_view piece, bool last) {
                           if (lookAtHead && LooksBinary(piece.substr(0, kHeadSize))) throw NotText();
                           lookAtHead = false;
                           return more(piece, last);
                         };
                         ReadPieces(fd, size, progress, looked, kHeadSize);
                       });
}

// A file opened for reading its text: a regular file with the size it had
// when opened, or a stream, or nothing to read.
struct OpenedText {
  std::string path;  // as the user gave it
  std::optional<FileDescriptor> file;
  std::optional<std::uint64_t> size;  // none for a stream

  TextRead Read(const TextEncoding& encoding, CountProgress* progress, const PieceSink& sink,
                bool lookAtHead = false) const {
    if (!file) return {};
    // Several files read in turn add up to one size.
    if (progress) progress->size += size.value_or(0);
    return ReadText(file->get(), size, encoding, progress, sink, path, lookAtHead);
  }

  // Whether the file's start is text, read on its own (ahead of a count in
  // parts, which reads no start first).
  bool StartsAsText() const {
    std::string head(kHeadSize, '\0');
    std::size_t done = 0;
    for (std::size_t n = 1; n > 0 && done < head.size(); done += n) {
      n = ReadSomeAt(file->get(), head.data() + done, head.size() - done, done);
    }
    head.resize(done);
    return !LooksBinary(head);
  }

  // The encoding the file's bytes show, or the one given; no value while its
  // start is plain ASCII, which decides nothing: the first kDetectionSize
  // bytes are looked at, and a count in parts looks out for the first byte
  // that does decide as it reads the rest.
  std::optional<TextEncoding::Kind> Encoding(const TextEncoding& given) const {
    if (given.kind != TextEncoding::Auto || !size) return given.kind;
    EncodingGuess guess;
    PieceBuffer buffer;
    const std::uint64_t looked = std::min<std::uint64_t>(*size, kHeadSize + kDetectionSize);
    for (std::uint64_t at = 0; at < looked;) {
      const std::size_t n = ReadAt(file->get(), buffer.data(), std::min<std::uint64_t>(buffer.size(), looked - at), at);
      if (const auto kind = guess.Feed(std::string_view(buffer.data(), n))) return *kind;
      at += n;
    }
    if (looked == *size) return guess.Finish();
    return std::nullopt;
  }
};

OpenedText OpenText(const std::string& path) {
  const auto cannotOpen = [&] { return FileError("Cannot open file", path, std::strerror(errno)); };
  // Non-blocking, so that opening a FIFO with no writer does not wait; the
  // reading waits instead, where it can be cancelled.
  OpenedText opened;
  opened.path = path;
  opened.file.emplace(OpenFile(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat info {};
  if (opened.file->get() < 0 || ::fstat(opened.file->get(), &info) != 0) throw cannotOpen();
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    throw cannotOpen();
  }
  if (S_ISREG(info.st_mode) && info.st_size > 0) opened.size = static_cast<std::uint64_t>(info.st_size);
  return opened;
}

// The text of a file's first `size` bytes (all of a stream when its size is
// unknown); a small part of a file is read in one pass, and so is a decoded
// text. `plainStart`: the encoding is not yet told, the text's start being
// plain ASCII.
std::optional<CountedText> TallyFirstBytes(const OpenedText& opened, std::uint64_t size, const CountOptions& options,
                                           unsigned jobs, const TextEncoding& encoding, CountProgress* progress,
                                           const PartSizes& partSizes, bool plainStart = false,
                                           bool lookAtHead = false) {
  jobs = static_cast<unsigned>(std::clamp<std::uint64_t>(partSizes.LeastChunks(size), 1, std::max(jobs, 1u)));
  if (!plainStart && encoding.kind != TextEncoding::Cp1251 && encoding.kind != TextEncoding::Utf8) jobs = 1;
  if (jobs == 1) {
    return TallyText([&](const PieceSink& sink) { return opened.Read(encoding, progress, sink, lookAtHead); },
                     options, size);
  }
  if (progress) progress->size += size;
  // A plain start is counted as Windows-1251, which a plain text is, while
  // the threads look out for the first byte that tells otherwise; if it
  // tells UTF-8, the text is counted again as such. Only a long plain start
  // followed by UTF-8 is read twice.
  const FileToCount file{opened.file->get(), opened.path, size};
  const TextEncoding::Kind kind = plainStart ? TextEncoding::Cp1251 : encoding.kind;
  PartsCounted parts = TallyInParts(file, options, jobs, kind, progress, partSizes, plainStart);
  // The text ends at a NUL: what was counted past it is no text, so the text
  // before it is counted again. A NUL is rare in a text.
  if (parts.nulAt) {
    return TallyFirstBytes(opened, *parts.nulAt, options, jobs, encoding, progress, partSizes, plainStart);
  }
  if (!parts.firstHigh) return std::move(parts.counted);
  std::string window(std::min<std::uint64_t>(size - *parts.firstHigh, kDetectionSize), '\0');
  for (std::size_t done = 0; done < window.size();) {
    done += ReadAt(opened.file->get(), window.data() + done, window.size() - done, *parts.firstHigh + done);
  }
  if (Utf8OrCp1251(window) == TextEncoding::Cp1251) return std::move(parts.counted);
  parts.counted.reset();
  return TallyFirstBytes(opened, size, options, jobs, {TextEncoding::Utf8, {}}, progress, partSizes);
}

// A file's tally; none for an empty text. A Windows-1251 or UTF-8 file is
// cut into chunks and tallied by `jobs` threads (fewer when no more can be
// had) into one list of words; the outcome is exactly that of one thread.
// With `lookAtHead`, a start that LooksBinary throws NotText.
std::optional<CountedText> TallyFile(const std::string& path, const CountOptions& options, unsigned jobs,
                                     TextEncoding encoding, CountProgress* progress, PartSizes partSizes,
                                     bool lookAtHead = false) {
  const OpenedText opened = OpenText(path);
  return NamingFile(path, [&] {
    // For a count in parts a file's encoding is told first, from the bytes
    // where they lie; only a Windows-1251 or UTF-8 text is cut into parts.
    // One thread tells it as it reads.
    bool plainStart = false;
    if (opened.size && jobs > 1) {
      if (lookAtHead && !opened.StartsAsText()) throw NotText();
      lookAtHead = false;
      const std::optional<TextEncoding::Kind> kind = opened.Encoding(encoding);
      plainStart = !kind;
      encoding.kind = kind.value_or(TextEncoding::Auto);
    }
    return TallyFirstBytes(opened, opened.size.value_or(0), options, jobs, encoding, progress, partSizes, plainStart,
                           lookAtHead);
  });
}

// A folder's file `index` of a count, read into the joined text: left out,
// and noted in `folder`, where it cannot be opened, its first read fails or
// its start is no text; nothing of it has been handed on then. A read that
// fails later fails the count, as for a file named.
Text FolderFileText(std::string path, TextEncoding encoding, CountProgress* progress, FolderFiles& folder,
                    std::size_t index) {
  return [path = std::move(path), encoding = std::move(encoding), progress, &folder, index](const PieceSink& sink) {
    bool handedOn = false;
    try {
      const OpenedText opened = OpenText(path);
      return NamingFile(path, [&] {
        const auto handOn = [&](std::string_view piece) {
          handedOn = true;
          sink(piece);
        };
        return opened.Read(encoding, progress, handOn, true);
      });
    } catch (const FileError& error) {
      if (handedOn) throw;
      folder.CannotRead(index, error);
    } catch (const NotText&) {
      folder.NotText(index, path);
    }
    return TextRead{};
  };
}

// An open descriptor read to its end, such as standard input.
Text StreamText(int fd, TextEncoding encoding, CountProgress* progress) {
  return [fd, encoding = std::move(encoding), progress](const PieceSink& sink) {
    return NamingFile("-", [&] { return ReadText(fd, std::nullopt, encoding, progress, sink, "-"); });
  };
}

// Several texts counted as one: each ends where it ends, so a word never
// runs from one into the next. The report is UTF-8 when any of them was decoded.
Text JoinedTexts(std::vector<Text> texts) {
  return [texts = std::move(texts)](const PieceSink& sink) {
    JoinedRead joinedRead;
    bool fed = false, separate = false;
    // A separator goes between two texts only, so that empty texts stay empty.
    const PieceSink joined = [&](std::string_view piece) {
      if (piece.empty()) return;
      if (separate) sink("\n");  // a separator in every letter set
      separate = false;
      fed = true;
      sink(piece);
    };
    for (const Text& text : texts) {
      joinedRead.Add(text(joined));
      separate = fed;
    }
    return std::move(joinedRead).Result();
  };
}

}  // namespace

Text FileText(std::string path, TextEncoding encoding, CountProgress* progress) {
  return [path = std::move(path), encoding = std::move(encoding), progress](const PieceSink& sink) {
    const OpenedText opened = OpenText(path);
    return NamingFile(path, [&] { return opened.Read(encoding, progress, sink); });
  };
}

Text InputText(const std::string& file, TextEncoding encoding, CountProgress* progress) {
  return file == "-" ? StreamText(STDIN_FILENO, std::move(encoding), progress)
                     : FileText(file, std::move(encoding), progress);
}

Text MemoryText(std::string_view text) {
  return [text](const PieceSink& sink) {
    sink(text.substr(0, text.find('\0')));
    return TextRead{};
  };
}

WrittenText WrittenInputText(const std::string& file, TextEncoding encoding, CountProgress* progress) {
  return [file, encoding = std::move(encoding), progress](const WrittenPieceSink& sink) {
    const auto read = [&](const OpenedText& opened) {
      if (progress) progress->size += opened.size.value_or(0);
      return DecodeWritten(encoding, true, sink, file, [&](const auto& more) {
        ReadPieces(opened.file ? opened.file->get() : STDIN_FILENO, opened.size, progress, more);
      });
    };
    if (file == "-") return NamingFile(file, [&] { return read(OpenedText{file, std::nullopt, std::nullopt}); });
    const OpenedText opened = OpenText(file);
    return NamingFile(file, [&] { return read(opened); });
  };
}

WrittenText WrittenMemoryText(std::string_view bytes, TextEncoding encoding, std::size_t pieceSize,
                              const std::function<void(std::size_t)>& each) {
  return [bytes, encoding = std::move(encoding), pieceSize, each](const WrittenPieceSink& sink) {
    return DecodeWritten(encoding, true, sink, {}, [&](const auto& more) {
      for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
        const std::string_view piece = bytes.substr(at, pieceSize);
        if (!more(piece, at + piece.size() == bytes.size())) return;
        if (each) each(piece.size());
      }
    });
  };
}

std::optional<CountedText> TallyText(const Text& text, const CountOptions& options, std::uint64_t textSize) {
  WordTally tally(options, textSize);
  TextRead read = text([&](std::string_view piece) { tally.Feed(piece); });
  if (tally.TextEmpty()) return std::nullopt;
  tally.Finish();
  return CountedText{std::move(tally), std::move(read)};
}

std::optional<CountedText> Tally(const CountSource& source, const CountOptions& options, const CountReading& reading) {
  if (source.text) return TallyText(MemoryText(*source.text), options, source.text->size());
  if (source.files.size() == 1 && source.files.front() != "-") {
    const std::string& file = source.files.front();
    if (reading.folderFiles && reading.folderFiles->InFolder(0)) return TallyFolderFile(file, 0, options, reading);
    return TallyFile(file, options, reading.jobs, reading.encoding, reading.progress, reading.partSizes);
  }
  const bool stdinAmong = std::find(source.files.begin(), source.files.end(), "-") != source.files.end();
  if (source.files.size() > 1 && reading.jobs > 1 && !stdinAmong) {
    return TallyFiles(source.files, options, reading, false).counted;
  }
  return TallyText(JoinedInputs(source.files, reading.encoding, reading.progress, reading.folderFiles), options);
}

std::optional<CountedText> TallyFolderFile(const std::string& path, std::size_t index, const CountOptions& options,
                                           const CountReading& reading) {
  // The file's own tally: a read that fails late leaves nothing of it behind.
  try {
    return TallyFile(path, options, reading.jobs, reading.encoding, reading.progress, reading.partSizes, true);
  } catch (const FileError& error) {
    reading.folderFiles->CannotRead(index, error);
  } catch (const NotText&) {
    reading.folderFiles->NotText(index, path);
  }
  return std::nullopt;
}

Text JoinedInputs(std::span<const std::string> files, const TextEncoding& encoding, CountProgress* progress,
                  FolderFiles* folder, std::size_t first) {
  std::vector<Text> texts;
  for (std::size_t i = 0; i < files.size(); ++i) {
    texts.push_back(folder && folder->InFolder(first + i)
                        ? FolderFileText(files[i], encoding, progress, *folder, first + i)
                        : InputText(files[i], encoding, progress));
  }
  return JoinedTexts(std::move(texts));
}

std::optional<CountReport> ReportOf(const std::optional<CountedText>& counted, const CountOptions& options,
                                    const CountProgress* progress) {
  if (!counted) return std::nullopt;
  CountReport report = MakeReport(counted->tally, options, progress);
  report.Encoding = counted->read.report;
  return report;
}

std::optional<CountReport> CountText(const Text& text, const CountOptions& options, const CountProgress* progress,
                                     std::uint64_t textSize) {
  return ReportOf(TallyText(text, options, textSize), options, progress);
}

FileError WriteFileError(const std::string& path, const WriteFailure& failure) {
  return FileError(failure.step == WriteFailure::Create ? "Cannot create file" : "Cannot write file", path,
                   failure.error.message());
}

void WriteReportFile(const std::string& path, std::string_view fileBytes) {
  if (const std::optional<WriteFailure> failure = ReplaceFile(path, fileBytes)) throw WriteFileError(path, *failure);
}
