#include "count/partcount.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "count/sharedwords.h"
#include "encoding/codepage.h"
#include "encoding/decode.h"
#include "encoding/encodingguess.h"
#include "platform/fileread.h"
#include "platform/threads.h"

namespace {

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
  return byte < 0x80 && !cp1251::IsAsciiLetter(byte);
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

}  // namespace

PartsCounted TallyInParts(const FileToCount& file, const CountOptions& options, unsigned jobs, TextEncoding::Kind kind,
                          CountProgress* progress, const PartSizes& partSizes, bool watchHigh) {
  const std::uint64_t size = file.size;
  // Some sixteen chunks a thread, each at least the least part.
  Chunks chunks{size, std::clamp<std::uint64_t>(partSizes.LeastChunks(size), jobs, std::uint64_t{16} * jobs)};
  const bool utf8 = kind == TextEncoding::Utf8;
  if (utf8) chunks.starts = Utf8ChunkStarts(file.fd, size, chunks.count);
  // Each thread makes its share's table itself, once it has a chunk to count.
  SharedWords shared(WordTally::UsualWords(size));
  std::vector<std::optional<Share>> shares(jobs);
  std::atomic<bool> failed{false};  // the other threads stop at their next chunk
  const auto tallyShare = [&](unsigned i) {
    std::optional<Share>& share = shares[i];
    try {
      for (std::uint64_t chunk; !(share && share->nulAt) && !failed && (chunk = chunks.next++) < chunks.count;) {
        if (!share) {
          share.emplace(options, size / jobs, shared, partSizes.mostWords);
          share->watchHigh = watchHigh;
        }
        share->StartChunk(chunk);
        if (utf8) {
          TallyUtf8Chunk(file.fd, chunks.From(chunk), chunks.From(chunk + 1), progress, *share);
        } else {
          TallyChunk(file.fd, chunks.From(chunk), chunks.From(chunk + 1), size, progress, *share);
        }
      }
      if (!share) return;  // the others took every chunk
      share->tally.Finish();
      if (shared.Used()) share->HandOverRest();
    } catch (...) {
      failed = true;
      throw;
    }
  };
  RunInParallel(jobs, tallyShare);
  PartsCounted parts;
  std::uint64_t totalWords = 0, textLength = 0;
  std::optional<std::uint64_t> nulAt, firstBroken;
  for (const std::optional<Share>& share : shares) {
    if (!share) continue;
    if (share->nulAt) nulAt = std::min(nulAt.value_or(size), *share->nulAt);
    if (share->firstHigh) parts.firstHigh = std::min(parts.firstHigh.value_or(size), *share->firstHigh);
    if (share->firstBroken) firstBroken = std::min(firstBroken.value_or(size), *share->firstBroken);
    totalWords += share->tally.TotalWords();
    textLength += share->tally.TextLength();
  }
  if (nulAt && parts.firstHigh && *parts.firstHigh > *nulAt) parts.firstHigh.reset();  // past the text's end
  if (nulAt && chunks.From(chunks.count - 1) > *nulAt) {
    parts.nulAt = nulAt;  // what was counted past it is no text
    parts.firstHigh.reset();  // told by the count of the text before it
    return parts;
  }
  if (textLength == 0) return parts;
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
  if (firstBroken) read.broken.push_back({file.path, *firstBroken});
  parts.counted =
      CountedText{WordTally(options, std::move(words), std::move(counts), totalWords, textLength), std::move(read)};
  return parts;
}

