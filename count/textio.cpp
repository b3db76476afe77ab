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
#include <thread>
#include <utility>
#include <vector>

#include "count/sharedwords.h"
#include "platform/encodingguess.h"
#include "platform/filedescriptor.h"
#include "platform/filewrite.h"
#include "platform/syscalls.h"

namespace {

constexpr std::size_t kPieceSize = 1 << 18;

// Room for one piece read: left unset, as each byte is read into before it
// is used, so that a count of a small file does not clear 256 KiB a thread.
class PieceBuffer {
 public:
  char* data() { return bytes_.get(); }
  static constexpr std::size_t size() { return kPieceSize; }

 private:
  std::unique_ptr<char[]> bytes_ = std::make_unique_for_overwrite<char[]>(kPieceSize);
};

// A file that ends before the size it had when it was opened: someone cut it
// short while it was read.
class FileShrank : public std::exception {};

// One read into `buffer` at offset `at` of a file of known size.
std::size_t ReadAt(int fd, char* buffer, std::size_t want, std::uint64_t at) {
  const std::size_t n = ReadSomeAt(fd, buffer, want, at);
  if (n == 0) throw FileShrank();
  return n;
}

// One read from a stream's position; 0 at its end. It waits for data in short
// steps, so that a count waiting on a pipe or a FIFO with no writer yet can
// be cancelled.
std::size_t ReadStream(int fd, char* buffer, std::size_t want, const CountProgress* progress) {
  while (true) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = RetryOnInterrupt([&] { return ::poll(&ready, 1, 100); });
    if (progress) progress->Check();
    if (polled < 0) throw LastSystemError();
    if (polled == 0) continue;
    try {
      return ReadSome(fd, buffer, want);
    } catch (const std::system_error& error) {
      if (error.code() != std::errc::resource_unavailable_try_again) throw;
    }
  }
}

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

// Reads the first `size` bytes of a file, or a stream to its end when there
// is no size, handing on each piece while `more` says so.
void ReadPieces(int fd, std::optional<std::uint64_t> size, CountProgress* progress,
                const std::function<bool(std::string_view)>& more) {
  PieceBuffer buffer;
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

// What a decoder found in the file `path`.
TextRead ReadBy(const TextDecoder& decoder, const std::string& path) {
  TextRead read;
  read.report = decoder.Decoded() ? ReportEncoding::Utf8 : ReportEncoding::Cp1251;
  read.encoding = decoder.Encoding();
  if (read.encoding.kind == TextEncoding::Auto) read.encoding.kind = TextEncoding::Cp1251;  // nothing read
  if (const auto at = decoder.FirstMalformed()) read.broken.push_back({path, *at});
  return read;
}

// Reads a file's or a stream's bytes and hands on its Windows-1251 text up to
// the first NUL.
TextRead ReadText(int fd, std::optional<std::uint64_t> size, const TextEncoding& encoding, CountProgress* progress,
                  const PieceSink& sink, const std::string& path) {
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
  return ReadBy(decoder, path);
}

// A file opened for reading its text: a regular file with the size it had
// when opened, or a stream, or nothing to read.
struct OpenedText {
  std::string path;  // as the user gave it
  std::optional<FileDescriptor> file;
  std::optional<std::uint64_t> size;  // none for a stream

  TextRead Read(const TextEncoding& encoding, CountProgress* progress, const PieceSink& sink) const {
    if (!file) return {};
    // Several files read in turn add up to one size.
    if (progress) progress->size += size.value_or(0);
    return ReadText(file->get(), size, encoding, progress, sink, path);
  }

  // The encoding the file's bytes show, or the one given; no value while its
  // start is plain ASCII, which decides nothing: the first kDetectionSize
  // bytes are looked at, and a count in parts looks out for the first byte
  // that does decide as it reads the rest.
  std::optional<TextEncoding::Kind> Encoding(const TextEncoding& given) const {
    if (given.kind != TextEncoding::Auto || !size) return given.kind;
    EncodingGuess guess;
    const std::uint64_t looked = std::min<std::uint64_t>(*size, kHeadSize + kDetectionSize);
    std::string start(looked, '\0');
    for (std::uint64_t at = 0; at < looked;) {
      const std::size_t n = ReadAt(file->get(), start.data() + at, looked - at, at);
      if (n == 0) break;
      if (const auto kind = guess.Feed(std::string_view(start.data() + at, n))) return *kind;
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
  opened.file.emplace(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat info {};
  if (opened.file->get() < 0 || ::fstat(opened.file->get(), &info) != 0) throw cannotOpen();
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    throw cannotOpen();
  }
  if (S_ISREG(info.st_mode) && info.st_size > 0) opened.size = static_cast<std::uint64_t>(info.st_size);
  return opened;
}

// `plainStart`: the encoding is not yet told, the text's start being plain ASCII.
std::optional<CountedText> TallyFirstBytes(const OpenedText& opened, std::uint64_t size, const CountOptions& options,
                                           unsigned jobs, const TextEncoding& encoding, CountProgress* progress,
                                           const PartSizes& partSizes, bool plainStart = false);

// A parallel count's stretch of the file: a run of chunks, taken one at a
// time by each thread, so that the threads end together even where the
// text is denser in words in one place than another.
struct Chunks {
  std::uint64_t size;   // of the text
  std::uint64_t count;  // chunks in it
  std::atomic<std::uint64_t> next{0};
  // Where each chunk starts, when not at its even share of the size.
  std::vector<std::uint64_t> starts = {};

  std::uint64_t From(std::uint64_t chunk) const {
    if (chunk == count) return size;
    return starts.empty() ? size * chunk / count : starts[chunk];
  }
};

// A UTF-8 text is cut just before an ASCII byte that is no letter in any
// letter set (a blank, a digit, a mark): no word and no character, nor a
// character and the marks that combine with it, run across such a cut, so
// each chunk is decoded and tallied as a text of its own. A cut looks this
// far for one; failing that, the chunk joins the one before.
constexpr std::size_t kCutSearch = 1 << 16;

bool CutsUtf8(unsigned char byte) {
  return byte < 0x80 && !((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z');
}

// The first cut at or after `at` within kCutSearch bytes, read a little at a
// time: one is usually a few bytes on.
std::optional<std::uint64_t> Utf8CutFrom(int fd, std::uint64_t at, std::uint64_t size) {
  char bytes[4096];
  for (const std::uint64_t last = std::min(size, at + kCutSearch); at < last;) {
    const std::size_t n = ReadAt(fd, bytes, std::min<std::uint64_t>(sizeof bytes, last - at), at);
    const char* cut = std::find_if(bytes, bytes + n, [](char c) { return CutsUtf8(static_cast<unsigned char>(c)); });
    if (cut != bytes + n) return at + static_cast<std::uint64_t>(cut - bytes);
    at += n;
  }
  return std::nullopt;
}

std::vector<std::uint64_t> Utf8ChunkStarts(int fd, std::uint64_t size, std::uint64_t count) {
  std::vector<std::uint64_t> starts(count, 0);
  for (std::uint64_t chunk = 1; chunk < count; ++chunk) {
    const std::uint64_t even = size * chunk / count;
    starts[chunk] = starts[chunk - 1];
    if (even < starts[chunk]) continue;  // the cut before already lies past it
    if (const auto cut = Utf8CutFrom(fd, even, size)) starts[chunk] = *cut;
  }
  return starts;
}

// One thread's share of a parallel count: its tally over the chunks it took,
// in the order it took them. A word's order of first appearance is its
// chunk, then its place among the words the thread listed. A thread that has
// listed many words hands them over to the count's shared list and goes on
// with an empty one, so memory does not grow with the threads.
class Share {
 public:
  Share(const CountOptions& options, std::uint64_t textSize, SharedWords& shared, std::size_t mostWords)
      : tally(options, textSize), shared_(shared), mostWords_(mostWords) {}

  void StartChunk(std::uint64_t chunk) { chunkStarts_.push_back({chunk, handedOver_ + tally.Words().size()}); }
  void Feed(std::string_view piece) {
    tally.Feed(piece);
    if (tally.Words().size() >= mostWords_) HandOver();
  }
  // Once any share has handed words over, all of them hand over the rest.
  void HandOverRest() {
    if (tally.Words().size() > 0) HandOver();
  }
  // The words listed and never handed over, with their orders.
  OrderedList TakeWords() {
    std::vector<std::uint64_t> orders = Orders();
    return {tally.TakeWords(), std::move(orders)};
  }

  WordTally tally;
  PieceBuffer buffer;
  std::optional<std::uint64_t> nulAt;  // where the text ends at a NUL
  bool watchHigh = false;  // looking out for the first byte of 0x80 or more
  std::optional<std::uint64_t> firstHigh;  // the first such byte this share met
  std::optional<std::uint64_t> firstBroken;  // the first malformed byte this share met

 private:
  struct ChunkStart {
    std::uint64_t chunk;
    std::uint64_t firstWord;  // counting every word the share ever listed
  };

  // The orders of the words listed now.
  std::vector<std::uint64_t> Orders() {
    std::vector<std::uint64_t> orders(tally.Words().size());
    auto start = chunkStarts_.begin();
    for (std::size_t i = 0; i < orders.size(); ++i) {
      const std::uint64_t word = handedOver_ + i;
      while (start + 1 != chunkStarts_.end() && (start + 1)->firstWord <= word) ++start;
      orders[i] = SharedWords::Order(start->chunk, word);
    }
    chunkStarts_.erase(chunkStarts_.begin(), start);
    return orders;
  }
  void HandOver() {
    shared_.Add(tally.Words(), Orders());
    handedOver_ += tally.Words().size();
    tally.ForgetWords();
  }

  SharedWords& shared_;
  std::size_t mostWords_;
  std::uint64_t handedOver_ = 0;
  std::vector<ChunkStart> chunkStarts_;
};

// A piece of a chunk's reading: at most `most` bytes of [at, end) in the
// share's buffer. Only the bytes before `to`, the chunk's end, count as
// progress: those past it are the next chunk's.
std::string_view ReadPiece(int fd, Share& share, std::uint64_t at, std::uint64_t end, std::size_t most,
                           std::uint64_t to, CountProgress* progress) {
  if (progress) progress->Check();
  const std::size_t n = ReadAt(fd, share.buffer.data(), std::min<std::uint64_t>(most, end - at), at);
  if (progress && at < to) progress->Add(std::min<std::uint64_t>(n, to - at));
  return std::string_view(share.buffer.data(), n);
}

// A piece read at `at` up to its first NUL, where the text ends: the share
// notes where that is.
std::string_view UpToNul(std::string_view piece, std::uint64_t at, Share& share) {
  std::size_t from = 0;
  if (share.watchHigh && !share.firstHigh) {  // a share takes its chunks in order: its first is its least
    from = static_cast<std::size_t>(FirstHighOrNul(piece.data(), piece.data() + piece.size()) - piece.data());
    if (from < piece.size() && piece[from] != '\0') share.firstHigh = at + from;
  }
  const std::size_t nul = piece.find('\0', from);
  if (nul != std::string_view::npos) share.nulAt = at + nul;
  return piece.substr(0, nul);
}

// Tallies bytes [from, to) of a file. A word that runs in from before `from`
// belongs to the chunk before, which reads on past its own end to finish it.
void TallyChunk(int fd, std::uint64_t from, std::uint64_t to, std::uint64_t size, CountProgress* progress,
                Share& share) {
  const WordTally& tally = share.tally;
  const auto leadingLetters = [&](std::string_view piece) {
    const auto letter = [&](char c) { return tally.IsLetter(static_cast<unsigned char>(c)); };
    return static_cast<std::size_t>(std::find_if_not(piece.begin(), piece.end(), letter) - piece.begin());
  };
  bool inChunkBefore = false;
  if (from > 0) {
    char before;
    ReadAt(fd, &before, 1, from - 1);
    inChunkBefore = leadingLetters(std::string_view(&before, 1)) == 1;
  }
  for (std::uint64_t at = from; at < to;) {
    const std::string_view read = ReadPiece(fd, share, at, to, share.buffer.size(), to, progress);
    std::string_view piece = UpToNul(read, at, share);
    at += read.size();
    if (inChunkBefore) {
      const std::size_t own = leadingLetters(piece);
      inChunkBefore = own == piece.size();
      piece.remove_prefix(own);
    }
    share.Feed(piece);
    if (share.nulAt) break;
  }
  // Finish a word that runs on past the chunk's end, reading little at first:
  // words are short.
  std::size_t most = 256;
  for (std::uint64_t at = to; !share.nulAt && !inChunkBefore && tally.WordOpen() && at < size;
       most = share.buffer.size()) {
    const std::string_view piece = ReadPiece(fd, share, at, size, std::min(most, share.buffer.size()), to, progress);
    at += piece.size();
    const std::size_t letters = leadingLetters(piece);
    share.Feed(piece.substr(0, letters));
    if (letters < piece.size()) break;
  }
  share.tally.EndWord();
}

// Tallies the UTF-8 bytes [from, to) as a text of their own: the chunks of
// a UTF-8 text are cut where nothing runs across.
void TallyUtf8Chunk(int fd, std::uint64_t from, std::uint64_t to, CountProgress* progress, Share& share) {
  TextDecoder decoder({TextEncoding::Utf8, {}});
  for (std::uint64_t at = from; at < to;) {
    const std::string_view read = ReadPiece(fd, share, at, to, share.buffer.size(), to, progress);
    share.Feed(decoder.Decode(UpToNul(read, at, share)));
    at += read.size();
    if (share.nulAt) break;
  }
  share.Feed(decoder.Finish());
  share.tally.EndWord();
  if (const auto at = decoder.FirstMalformed(); at && !share.firstBroken) share.firstBroken = from + *at;
}

// The first `size` bytes of a file counted by `jobs` threads at once.
// With `firstHigh`, each thread looks out for the first byte of 0x80 or
// more before any NUL, and the first of all is put there.
std::optional<CountedText> TallyInParts(const OpenedText& opened, std::uint64_t size, const CountOptions& options,
                                        unsigned jobs, TextEncoding::Kind kind, CountProgress* progress,
                                        const PartSizes& partSizes, std::optional<std::uint64_t>* firstHigh = nullptr) {
  // Some sixteen chunks a thread, each at least the least part.
  Chunks chunks{size, std::clamp<std::uint64_t>(partSizes.LeastChunks(size), jobs, std::uint64_t{16} * jobs)};
  const bool utf8 = kind == TextEncoding::Utf8;
  if (utf8) chunks.starts = Utf8ChunkStarts(opened.file->get(), size, chunks.count);
  // Each thread makes its share's table itself.
  SharedWords shared(WordTally::UsualWords(size));
  std::vector<std::optional<Share>> shares(jobs);
  std::vector<std::exception_ptr> errors(jobs);
  std::atomic<bool> failed{false};  // the other threads stop at their next chunk
  const auto tallyShare = [&](unsigned i) {
    try {
      Share& share = shares[i].emplace(options, size / jobs, shared, partSizes.mostWords);
      share.watchHigh = firstHigh != nullptr;
      for (std::uint64_t chunk; !share.nulAt && !failed && (chunk = chunks.next++) < chunks.count;) {
        share.StartChunk(chunk);
        if (utf8) {
          TallyUtf8Chunk(opened.file->get(), chunks.From(chunk), chunks.From(chunk + 1), progress, share);
        } else {
          TallyChunk(opened.file->get(), chunks.From(chunk), chunks.From(chunk + 1), size, progress, share);
        }
      }
      share.tally.Finish();
      if (shared.Used()) share.HandOverRest();
    } catch (...) {
      errors[i] = std::current_exception();
      failed = true;
    }
  };
  {
    // Threads that cannot be had leave their chunks to the others.
    std::vector<std::jthread> threads;
    try {
      for (unsigned i = 1; i < jobs; ++i) threads.emplace_back(tallyShare, i);
    } catch (const std::system_error&) {
    }
    tallyShare(0);
  }
  std::uint64_t totalWords = 0, textLength = 0;
  std::optional<std::uint64_t> nulAt, firstBroken;
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
  for (const std::optional<Share>& share : shares) {
    if (!share) continue;
    if (share->nulAt) nulAt = std::min(nulAt.value_or(size), *share->nulAt);
    if (firstHigh && share->firstHigh) *firstHigh = std::min(firstHigh->value_or(size), *share->firstHigh);
    if (share->firstBroken) firstBroken = std::min(firstBroken.value_or(size), *share->firstBroken);
    totalWords += share->tally.TotalWords();
    textLength += share->tally.TextLength();
  }
  // The text ends at its first NUL: what was counted past it is no text, so
  // the text before it is counted again. A NUL is rare in a text.
  if (firstHigh && *firstHigh && nulAt && **firstHigh > *nulAt) firstHigh->reset();  // past the text's end
  if (nulAt && chunks.From(chunks.count - 1) > *nulAt) {
    const bool plainStart = firstHigh != nullptr;
    if (plainStart) firstHigh->reset();  // told by the count of the text before the NUL
    return TallyFirstBytes(opened, *nulAt, options, jobs, {plainStart ? TextEncoding::Auto : kind, {}}, progress,
                           partSizes, plainStart);
  }
  if (textLength == 0) return std::nullopt;
  // A report sorted by count or alphabet needs no order of first appearance.
  const bool ordered = options.Sort != soAlphabet && options.Sort != soCount;
  auto [words, counts] = [&] {
    if (shared.Used()) {
      for (std::optional<Share>& share : shares) {
        if (share) share->HandOverRest();
      }
      shares.clear();
      return shared.Take(ordered);
    }
    std::vector<OrderedList> lists;
    for (std::optional<Share>& share : shares) {
      if (share) lists.push_back(share->TakeWords());
    }
    shares.clear();
    return Gather(std::move(lists), ordered);
  }();
  TextRead read{utf8 ? ReportEncoding::Utf8 : ReportEncoding::Cp1251, {kind, {}}, {}};
  if (firstBroken) read.broken.push_back({opened.path, *firstBroken});
  return CountedText{WordTally(options, std::move(words), std::move(counts), totalWords, textLength), std::move(read)};
}

// The text of a file's first `size` bytes (all of a stream when its size is
// unknown); a small part of a file is read in one pass, and so is a decoded text.
std::optional<CountedText> TallyFirstBytes(const OpenedText& opened, std::uint64_t size, const CountOptions& options,
                                           unsigned jobs, const TextEncoding& encoding, CountProgress* progress,
                                           const PartSizes& partSizes, bool plainStart) {
  jobs = static_cast<unsigned>(std::clamp<std::uint64_t>(partSizes.LeastChunks(size), 1, std::max(jobs, 1u)));
  if (!plainStart && encoding.kind != TextEncoding::Cp1251 && encoding.kind != TextEncoding::Utf8) jobs = 1;
  if (jobs == 1) {
    return TallyText([&](const PieceSink& sink) { return opened.Read(encoding, progress, sink); }, options, size);
  }
  if (progress) progress->size += size;
  if (!plainStart) return TallyInParts(opened, size, options, jobs, encoding.kind, progress, partSizes);
  // Counted as Windows-1251, which a plain text is, while the threads look out
  // for the first byte that tells otherwise; if it tells UTF-8, counted again
  // as such. Only a long plain start followed by UTF-8 is read twice.
  std::optional<std::uint64_t> firstHigh;
  auto counted = TallyInParts(opened, size, options, jobs, TextEncoding::Cp1251, progress, partSizes, &firstHigh);
  if (!firstHigh) return counted;
  std::string window(std::min<std::uint64_t>(size - *firstHigh, kDetectionSize), '\0');
  for (std::size_t done = 0; done < window.size();) {
    const std::size_t n = ReadAt(opened.file->get(), window.data() + done, window.size() - done, *firstHigh + done);
    if (n == 0) break;
    done += n;
  }
  if (Utf8OrCp1251(window) == TextEncoding::Cp1251) return counted;
  counted.reset();
  return TallyFirstBytes(opened, size, options, jobs, {TextEncoding::Utf8, {}}, progress, partSizes);
}

}  // namespace

Text FileText(std::string path, TextEncoding encoding, CountProgress* progress) {
  return [path = std::move(path), encoding = std::move(encoding), progress](const PieceSink& sink) {
    const OpenedText opened = OpenText(path);
    return NamingFile(path, [&] { return opened.Read(encoding, progress, sink); });
  };
}

std::optional<CountedText> TallyFile(const std::string& path, const CountOptions& options, unsigned jobs,
                                     TextEncoding encoding, CountProgress* progress, PartSizes partSizes) {
  const OpenedText opened = OpenText(path);
  return NamingFile(path, [&] {
    // For a count in parts a file's encoding is told first, from the bytes
    // where they lie; only a Windows-1251 or UTF-8 text is cut into parts.
    // One thread tells it as it reads.
    bool plainStart = false;
    if (opened.size && jobs > 1) {
      const std::optional<TextEncoding::Kind> kind = opened.Encoding(encoding);
      plainStart = !kind;
      encoding.kind = kind.value_or(TextEncoding::Auto);
    }
    return TallyFirstBytes(opened, opened.size.value_or(0), options, jobs, encoding, progress, partSizes, plainStart);
  });
}

std::optional<CountReport> CountFile(const std::string& path, const CountOptions& options, unsigned jobs,
                                     TextEncoding encoding, CountProgress* progress, PartSizes partSizes) {
  return ReportOf(TallyFile(path, options, jobs, std::move(encoding), progress, partSizes), options, progress);
}

Text StreamText(int fd, TextEncoding encoding, CountProgress* progress) {
  return [fd, encoding = std::move(encoding), progress](const PieceSink& sink) {
    return NamingFile("-", [&] { return ReadText(fd, std::nullopt, encoding, progress, sink, "-"); });
  };
}

Text JoinedTexts(std::vector<Text> texts) {
  return [texts = std::move(texts)](const PieceSink& sink) {
    TextRead joinedRead;
    bool decoded = false, fed = false, separate = false;
    // A separator goes between two texts only, so that empty texts stay empty.
    const PieceSink joined = [&](std::string_view piece) {
      if (piece.empty()) return;
      if (separate) sink("\n");  // a separator in every letter set
      separate = false;
      fed = true;
      sink(piece);
    };
    for (const Text& text : texts) {
      TextRead read = text(joined);
      if (read.report == ReportEncoding::Utf8) joinedRead.report = ReportEncoding::Utf8;
      if (!decoded && read.encoding.kind != TextEncoding::Cp1251) {
        joinedRead.encoding = read.encoding;
        decoded = true;
      }
      std::move(read.broken.begin(), read.broken.end(), std::back_inserter(joinedRead.broken));
      separate = fed;
    }
    return joinedRead;
  };
}

Text MemoryText(std::string_view text) {
  return [text](const PieceSink& sink) {
    sink(text.substr(0, text.find('\0')));
    return TextRead{};
  };
}

std::optional<CountedText> TallyText(const Text& text, const CountOptions& options, std::uint64_t textSize) {
  WordTally tally(options, textSize);
  TextRead read = text([&](std::string_view piece) { tally.Feed(piece); });
  if (tally.TextEmpty()) return std::nullopt;
  tally.Finish();
  return CountedText{std::move(tally), std::move(read)};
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

void WriteReportFile(const std::string& path, std::string_view fileBytes) {
  if (const std::optional<WriteFailure> failure = ReplaceFile(path, fileBytes)) {
    throw FileError(failure->step == WriteFailure::Create ? "Cannot create file" : "Cannot write file", path,
                    failure->error.message());
  }
}
