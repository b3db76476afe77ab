#include "count/textio.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "count/sharedwords.h"
#include "platform/filedescriptor.h"
#include "platform/filewrite.h"

namespace {

constexpr std::size_t kPieceSize = 1 << 18;

// One read into `buffer` at offset `at` of a file of known size; reading
// nothing means the file shrank.
std::size_t ReadAt(int fd, char* buffer, std::size_t want, std::uint64_t at) {
  while (true) {
    const ssize_t n = ::pread(fd, buffer, want, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw FileError("Stream read error");
    return static_cast<std::size_t>(n);
  }
}

// One read from a stream's position; 0 at its end. It waits for data in short
// steps, so that a count waiting on a pipe or a FIFO with no writer yet can
// be cancelled.
std::size_t ReadStream(int fd, char* buffer, std::size_t want, const CountProgress* progress) {
  while (true) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, 100);
    if (progress) progress->Check();
    if (polled < 0 && errno != EINTR) throw FileError("Stream read error");
    if (polled <= 0) continue;
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) throw FileError("Stream read error");
    return static_cast<std::size_t>(n);
  }
}

// Reads the first `size` bytes of a file, or a stream to its end when there
// is no size, handing on each piece while `more` says so.
void ReadPieces(int fd, std::optional<std::uint64_t> size, CountProgress* progress,
                const std::function<bool(std::string_view)>& more) {
  std::vector<char> buffer(kPieceSize);
  for (std::uint64_t done = 0; !size || done < *size;) {
    if (progress) progress->Check();
    const std::size_t n = size ? ReadAt(fd, buffer.data(), std::min<std::uint64_t>(buffer.size(), *size - done), done)
                               : ReadStream(fd, buffer.data(), buffer.size(), progress);
    if (n == 0) return;
    done += n;
    if (progress) progress->Add(n);
    if (!more(std::string_view(buffer.data(), n))) return;
  }
}

ReportEncoding EncodingOfReport(const TextDecoder& decoder) {
  return decoder.Decoded() ? ReportEncoding::Utf8 : ReportEncoding::Cp1251;
}

// Reads a file's or a stream's bytes and hands on its Windows-1251 text up to
// the first NUL.
ReportEncoding ReadText(int fd, std::optional<std::uint64_t> size, const TextEncoding& encoding,
                        CountProgress* progress, const PieceSink& sink) {
  TextDecoder decoder(encoding);
  bool ended = false;
  const auto handOn = [&](std::string_view text) {
    const std::size_t nul = text.find('\0');
    sink(text.substr(0, nul));
    ended = nul != std::string_view::npos;  // the text ends at a NUL
  };
  ReadPieces(fd, size, progress, [&](std::string_view piece) {
    handOn(decoder.Decode(piece));
    return !ended;
  });
  if (!ended) handOn(decoder.Finish());
  return EncodingOfReport(decoder);
}

// A file opened for reading its text: a regular file with the size it had
// when opened, or a stream, or nothing to read.
struct OpenedText {
  std::optional<FileDescriptor> file;
  std::optional<std::uint64_t> size;  // none for a stream

  ReportEncoding Read(const TextEncoding& encoding, CountProgress* progress, const PieceSink& sink) const {
    if (!file) return ReportEncoding::Cp1251;
    // Several files read in turn add up to one size.
    if (progress) progress->size += size.value_or(0);
    return ReadText(file->get(), size, encoding, progress, sink);
  }

  // The encoding the file's start shows, or the one given.
  TextEncoding::Kind Encoding(const TextEncoding& given) const {
    if (given.kind != TextEncoding::Auto || !size) return given.kind;
    std::string start(std::min<std::uint64_t>(*size, kDetectionSize), '\0');
    for (std::size_t done = 0; done < start.size();) {
      done += ReadAt(file->get(), start.data() + done, start.size() - done, done);
    }
    const std::size_t nul = start.find('\0');
    return DetectEncoding(std::string_view(start).substr(0, nul), nul == std::string::npos && *size > start.size());
  }
};

OpenedText OpenText(const std::string& path) {
  const auto cannotOpen = [&] { return FileError("Cannot open file " + FullFileName(path), std::strerror(errno)); };
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw cannotOpen();
  if (S_ISSOCK(info.st_mode)) return {};  // nothing to read; opening one would fail
  // Non-blocking, so that opening a FIFO with no writer does not wait; the
  // reading waits instead, where it can be cancelled.
  OpenedText opened;
  opened.file.emplace(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (opened.file->get() < 0 || ::fstat(opened.file->get(), &info) != 0) throw cannotOpen();
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    throw cannotOpen();
  }
  if (S_ISREG(info.st_mode) && info.st_size > 0) opened.size = static_cast<std::uint64_t>(info.st_size);
  return opened;
}

std::optional<CountReport> CountFirstBytes(const OpenedText& opened, std::uint64_t size, const CountOptions& options,
                                           unsigned jobs, const TextEncoding& encoding, CountProgress* progress,
                                           const PartSizes& partSizes);

// One part of a file's text, tallied on its own. A part that has listed
// many words hands them over to the count's shared list and goes on with an
// empty one; once one part has, every part hands over the rest of its words
// when it ends.
struct Part {
  Part(const CountOptions& options, std::uint64_t partSize, unsigned index, SharedWords& shared, std::size_t mostWords)
      : tally(options, partSize), index(index), shared(shared), mostWords(mostWords) {}

  void Feed(std::string_view piece) {
    tally.Feed(piece);
    if (tally.Words().size() >= mostWords) HandOver(tally.Words().Counts());
  }
  void Finish() {
    tally.Finish();
    if (shared.Used()) HandOverRest();
  }
  void HandOverRest() {
    if (tally.Words().size() > 0) HandOver(tally.WordCounts());
  }

  WordTally tally;
  unsigned index;
  SharedWords& shared;
  std::size_t mostWords;
  std::uint64_t handedOver = 0;
  std::optional<std::uint64_t> nulAt;  // where the part's text ends at a NUL
  std::exception_ptr error;

 private:
  void HandOver(const std::vector<std::uint64_t>& counts) {
    shared.Add(tally.Words(), counts, SharedWords::Order(index, handedOver));
    handedOver += tally.Words().size();
    tally.ForgetWords();
  }
};

// Tallies bytes [from, to) of a file. A word that runs in from before `from`
// belongs to the part before, which reads on past its own end to finish it.
void TallyPart(int fd, std::uint64_t from, std::uint64_t to, std::uint64_t size, CountProgress* progress, Part& part) {
  std::vector<char> buffer(std::min<std::uint64_t>(kPieceSize, std::max<std::uint64_t>(to - from, 1)));
  const WordTally& tally = part.tally;
  const auto leadingLetters = [&](std::string_view piece) {
    const auto letter = [&](char c) { return tally.IsLetter(static_cast<unsigned char>(c)); };
    return static_cast<std::size_t>(std::find_if_not(piece.begin(), piece.end(), letter) - piece.begin());
  };
  const auto readAt = [&](std::uint64_t at, std::uint64_t end) {
    if (progress) progress->Check();
    const std::size_t n = ReadAt(fd, buffer.data(), std::min<std::uint64_t>(buffer.size(), end - at), at);
    if (progress && at < to) progress->Add(std::min<std::uint64_t>(n, to - at));
    return std::string_view(buffer.data(), n);
  };
  bool inPartBefore = false;
  if (from > 0) {
    char before;
    ReadAt(fd, &before, 1, from - 1);
    inPartBefore = leadingLetters(std::string_view(&before, 1)) == 1;
  }
  for (std::uint64_t at = from; at < to;) {
    std::string_view piece = readAt(at, to);
    const std::size_t nul = piece.find('\0');
    if (nul != std::string_view::npos) part.nulAt = at + nul;
    at += piece.size();
    piece = piece.substr(0, nul);
    if (inPartBefore) {
      const std::size_t own = leadingLetters(piece);
      inPartBefore = own == piece.size();
      piece.remove_prefix(own);
    }
    part.Feed(piece);
    if (part.nulAt) return;
  }
  // Finish a word that runs on past the part's end.
  for (std::uint64_t at = to; !inPartBefore && tally.WordOpen() && at < size;) {
    const std::string_view piece = readAt(at, size);
    at += piece.size();
    const std::size_t letters = leadingLetters(piece);
    part.Feed(piece.substr(0, letters));
    if (letters < piece.size()) break;
  }
}

// The first `size` bytes of a file counted in `jobs` parts at once.
std::optional<CountReport> CountInParts(const OpenedText& opened, std::uint64_t size, const CountOptions& options,
                                        unsigned jobs, CountProgress* progress, const PartSizes& partSizes) {
  SharedWords shared;
  std::vector<Part> parts;
  parts.reserve(jobs);
  for (unsigned i = 0; i < jobs; ++i) parts.emplace_back(options, size / jobs, i, shared, partSizes.mostWords);
  const auto tallyPart = [&](unsigned i) {
    try {
      TallyPart(opened.file->get(), size * i / jobs, size * (i + 1) / jobs, size, progress, parts[i]);
      parts[i].Finish();
    } catch (...) {
      parts[i].error = std::current_exception();
    }
  };
  {
    // Part 0 is tallied here; a part whose thread cannot be had is tallied
    // here too, after it.
    std::vector<std::jthread> threads;
    unsigned started = 1;
    try {
      for (; started < jobs; ++started) threads.emplace_back(tallyPart, started);
    } catch (const std::system_error&) {
    }
    tallyPart(0);
    for (unsigned i = started; i < jobs; ++i) tallyPart(i);
  }
  std::uint64_t totalWords = 0, textLength = 0;
  for (const Part& part : parts) {
    if (part.error) std::rethrow_exception(part.error);
    // The text ends at its first NUL: the parts after it counted what is no
    // text, so the text before it is counted again. A NUL is rare in a text.
    if (part.nulAt && &part != &parts.back()) {
      return CountFirstBytes(opened, *part.nulAt, options, jobs, {TextEncoding::Cp1251, {}}, progress, partSizes);
    }
    totalWords += part.tally.TotalWords();
    textLength += part.tally.TextLength();
  }
  if (textLength == 0) return std::nullopt;
  if (shared.Used()) {
    for (Part& part : parts) part.HandOverRest();
    auto [words, counts] = shared.TakeInOrder();
    return MakeReport(WordTally(options, std::move(words), std::move(counts), totalWords, textLength), options,
                      progress);
  }
  // No part listed many words: the lists are added up in order.
  WordTally& whole = parts.front().tally;
  for (std::size_t i = 1; i < parts.size(); ++i) whole.Append(parts[i].tally);
  return MakeReport(whole, options, progress);
}

// The text of a file's first `size` bytes (all of a stream when its size is
// unknown); a small part of a file is read in one pass, and so is a decoded text.
std::optional<CountReport> CountFirstBytes(const OpenedText& opened, std::uint64_t size, const CountOptions& options,
                                           unsigned jobs, const TextEncoding& encoding, CountProgress* progress,
                                           const PartSizes& partSizes) {
  jobs = static_cast<unsigned>(std::clamp<std::uint64_t>(size / std::max<std::uint64_t>(partSizes.leastBytes, 1), 1,
                                                         std::max(jobs, 1u)));
  if (encoding.kind != TextEncoding::Cp1251) jobs = 1;
  if (jobs == 1) {
    return CountText([&](const PieceSink& sink) { return opened.Read(encoding, progress, sink); }, options, progress,
                     size);
  }
  if (progress) progress->size += size;
  return CountInParts(opened, size, options, jobs, progress, partSizes);
}

}  // namespace

Text FileText(std::string path, TextEncoding encoding, CountProgress* progress) {
  return [path = std::move(path), encoding = std::move(encoding), progress](const PieceSink& sink) {
    return OpenText(path).Read(encoding, progress, sink);
  };
}

std::optional<CountReport> CountFile(const std::string& path, const CountOptions& options, unsigned jobs,
                                     TextEncoding encoding, CountProgress* progress, PartSizes partSizes) {
  const OpenedText opened = OpenText(path);
  // A file's start is looked at once, where it lies, so that the reader need
  // not gather it; only a Windows-1251 text is cut into parts.
  if (opened.size) encoding.kind = opened.Encoding(encoding);
  return CountFirstBytes(opened, opened.size.value_or(0), options, jobs, encoding, progress, partSizes);
}

Text StreamText(int fd, TextEncoding encoding, CountProgress* progress) {
  return [fd, encoding = std::move(encoding), progress](const PieceSink& sink) {
    return ReadText(fd, std::nullopt, encoding, progress, sink);
  };
}

Text JoinedTexts(std::vector<Text> texts) {
  return [texts = std::move(texts)](const PieceSink& sink) {
    ReportEncoding encoding = ReportEncoding::Cp1251;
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
      if (text(joined) == ReportEncoding::Utf8) encoding = ReportEncoding::Utf8;
      separate = fed;
    }
    return encoding;
  };
}

Text MemoryText(std::string_view text) {
  return [text](const PieceSink& sink) {
    sink(text.substr(0, text.find('\0')));
    return ReportEncoding::Cp1251;
  };
}

std::optional<CountReport> CountText(const Text& text, const CountOptions& options, const CountProgress* progress,
                                     std::uint64_t textSize) {
  WordTally tally(options, textSize);
  const ReportEncoding encoding = text([&](std::string_view piece) { tally.Feed(piece); });
  if (tally.TextEmpty()) return std::nullopt;
  tally.Finish();
  CountReport report = MakeReport(tally, options, progress);
  report.Encoding = encoding;
  return report;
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
