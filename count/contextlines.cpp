/*
 * Cuts lines from the bytes of the run each line falls in, and keeps runs and packed places in
 * step as lines are added or appended. Read decodes a cut into the count's Windows-1251 form and
 * trims it to the run's width; Written turns it into UTF-8. Lines given as read sit in held bytes
 * of their own and are only converted, never decoded.
 */
#include "count/contextlines.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "count/writtencontext.h"
#include "encoding/codepage.h"
#include "encoding/iconvdecoder.h"

namespace {

// A context's character for a byte of the text: a tab or any other control
// character shows as a blank.
char Shown(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F ? ' ' : c;
}

bool Windows1251(const TextEncoding& encoding) {
  return encoding.kind == TextEncoding::Auto || encoding.kind == TextEncoding::Cp1251;
}

// Written bytes as the count reads them.
std::string AsRead(std::string_view bytes, const TextEncoding& encoding) {
  // Windows-1251 text, and a text still Auto, is already as the count reads it, so it is copied.
  if (Windows1251(encoding)) return std::string(bytes);
  // iconv's characters read as their UTF-8 is, without opening iconv for each.
  if (encoding.kind == TextEncoding::Iconv) return AsRead(IconvToUtf8(bytes, encoding.iconvName), {TextEncoding::Utf8, {}});
  TextDecoder decoder(encoding);
  std::string read(decoder.Decode(bytes));
  read += decoder.Finish();
  return read;
}

// Bytes as the contexts show them, in UTF-8, and how they are written then.
WrittenBytes Utf8Bytes(std::string_view bytes, const TextEncoding& encoding, std::string& room) {
  switch (encoding.kind) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: return {bytes, encoding.kind};
    // The view returned points into `room`, which must outlive it; Auto and Windows-1251 are both
    // written as Windows-1251.
    case TextEncoding::Iconv: room = IconvToUtf8(bytes, encoding.iconvName); return {room, TextEncoding::Utf8};
    default: return {bytes, TextEncoding::Cp1251};
  }
}

}  // namespace

const ContextLines::Run& ContextLines::RunOf(std::size_t i) const {
  if (runs_.size() == 1) return runs_.front();
  // Runs are ordered by first line, so i's run is the one before the first run starting after i:
  // with runs at 0, 5 and 9, i = 7 finds the run at 9 and steps back to the one at 5.
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), i, [](std::size_t line, const Run& run) { return line < run.first; });
  return *(after - 1);
}

ContextLines::Place ContextLines::operator[](std::size_t i) const {
  const Stored& stored = places_[i];
  // The file is the run's, since Stored keeps none.
  return {stored.line, stored.at, static_cast<std::uint32_t>(stored.sought), RunOf(i).file};
}

std::string_view ContextLines::Bytes(std::size_t i, const Run& run, ContextReader& reader) const {
  const Stored& stored = places_[i];
  // The reader is pointed at this run's bytes first, as lines read in turn may cross from one run
  // to another.
  return reader.From(run.bytes.get()).Read(stored.from, std::size_t{stored.left} + stored.word() + stored.right);
}

ContextLines::Texts ContextLines::Read(std::size_t i) const {
  ContextReader reader = Reader();
  return Read(i, reader);
}

ContextLines::Texts ContextLines::Written(std::size_t i) const {
  ContextReader reader = Reader();
  return Written(i, reader);
}

ContextLines::Texts ContextLines::Read(std::size_t i, ContextReader& reader) const {
  const Stored& stored = places_[i];
  const Run& run = RunOf(i);
  const std::string_view bytes = Bytes(i, run, reader);
  // Fewer bytes may come back near a text's end, so each piece's start is clamped: a missing piece
  // is empty rather than an out-of-range substr.
  const auto part = [&](std::size_t from, std::size_t n) { return bytes.substr(std::min(from, bytes.size()), n); };
  const std::string_view left = part(0, stored.left), word = part(stored.left, stored.word()),
                         right = part(std::size_t{stored.left} + stored.word(), stored.right);
  if (run.given) return {std::string(left), std::string(word), std::string(right)};
  Texts texts;
  const std::string before = AsRead(left, run.encoding), after = AsRead(right, run.encoding);
  // Each context is folded and trimmed to the run's width: the left one is read back from its end,
  // the right one forward from its start.
  ReadLeftContext(texts.left, before, before.size(), run.width);
  texts.word = AsRead(word, run.encoding);
  ReadRightContext(texts.right, after, 0, run.width);
  return texts;
}

ContextLines::Texts ContextLines::Written(std::size_t i, ContextReader& reader) const {
  const Stored& stored = places_[i];
  const Run& run = RunOf(i);
  const std::string_view bytes = Bytes(i, run, reader);
  const auto part = [&](std::size_t from, std::size_t n) { return bytes.substr(std::min(from, bytes.size()), n); };
  const std::string_view left = part(0, stored.left), word = part(stored.left, stored.word()),
                         right = part(std::size_t{stored.left} + stored.word(), stored.right);
  if (run.given) return {ContextUtf8(left), ContextUtf8(word), ContextUtf8(right)};
  // Rooms for the UTF-8 that an iconv text turns into: the three views point into them until they
  // are appended.
  std::string rooms[3];
  const WrittenBytes before = Utf8Bytes(left, run.encoding, rooms[0]), after = Utf8Bytes(right, run.encoding, rooms[2]);
  Texts texts;
  const std::size_t start = WrittenLeftStart(before, before.bytes.size(), run.width);
  AppendWritten(texts.left, before.Part(start, before.bytes.size() - start));
  AppendWritten(texts.word, Utf8Bytes(word, run.encoding, rooms[1]));
  AppendWritten(texts.right, after.Part(0, WrittenRightEnd(after, 0, run.width)));
  return texts;
}

void ContextLines::Add(const Place& place, std::string_view left, std::string_view word, std::string_view right) {
  // Given lines need a given run. A last run that already has lines is followed by a new run of
  // the same file; an empty last run is turned into a given run in place.
  if (!runs_.back().held || !runs_.back().given) {
    // Lines cut from a text before them keep their bytes: these start a run of their own.
    if (runs_.back().first < size()) {
      Run next;
      next.first = size();
      next.file = runs_.back().file;
      runs_.push_back(std::move(next));
    }
    CutFrom(std::make_shared<HeldBytes>(), TextEncoding{TextEncoding::Cp1251, {}}, 0);
    runs_.back().given = true;
  }
  HeldBytes& held = *runs_.back().held;
  // Of each context, only the kMostContextBytes bytes nearest the word are kept.
  left = left.substr(left.size() - std::min(left.size(), ContextLines::kMostContextBytes));
  right = right.substr(0, ContextLines::kMostContextBytes);
  // The pieces follow one another at the held bytes' end: with the end at 100, a left of 30, a
  // word of 5 and a right of 40 lie at 100, 130 and 135.
  const std::uint64_t from = held.End();
  held.Keep(from, left);
  held.Keep(from + left.size(), word);
  held.Keep(from + left.size() + word.size(), right);
  Add(place, {from, left.size(), word.size(), right.size()});
}

void ContextLines::Add(const Place& place, const Cut& cut) {
  constexpr std::uint64_t kFarthest = std::uint64_t{1} << 40;
  // Places must fit the 40-bit fields; nothing is stored when one does not.
  if (place.at >= kFarthest || cut.from >= kFarthest || place.line >= kFarthest) {
    throw std::length_error("A concordance reaches no further than a terabyte into a text");
  }
  // The word's length is capped at 16 bits and kept in two bytes: 300 is stored as low 44, high 1.
  const std::size_t word = std::min<std::size_t>(cut.word, 0xFFFF);
  Stored stored{};
  stored.at = place.at;
  stored.sought = place.sought;
  stored.from = cut.from;
  stored.left = std::min(cut.left, kMostContextBytes);
  stored.wordLow = word & 0xFF;
  stored.line = place.line;
  stored.right = std::min(cut.right, kMostContextBytes);
  stored.wordHigh = word >> 8;
  places_.push_back(stored);
}

void ContextLines::CutFrom(std::shared_ptr<const ContextBytes> bytes, TextEncoding encoding, std::size_t width) {
  Run& run = runs_.back();
  // Every line the last run already holds is cut from the new bytes too.
  run.bytes = std::move(bytes);
  run.held.reset();
  run.encoding = std::move(encoding);
  run.width = width;
  run.given = false;
}

void ContextLines::CutFrom(std::shared_ptr<HeldBytes> bytes, TextEncoding encoding, std::size_t width) {
  Run& run = runs_.back();
  run.held = std::move(bytes);
  // Both point at the same bytes; `held` lets appended lines add theirs.
  run.bytes = run.held;
  run.encoding = std::move(encoding);
  run.width = width;
  run.given = false;
}

void ContextLines::OfFile(std::uint32_t file, std::shared_ptr<const ContextBytes> bytes) {
  for (Run& run : runs_) {
    run.file = file;
    // Given runs keep their own bytes; the others drop what they held.
    if (!bytes || run.given) continue;
    run.bytes = bytes;
    run.held.reset();
  }
}

void ContextLines::Append(ContextLines&& more) {
  if (more.empty()) return;
  for (std::size_t r = 0; r < more.runs_.size(); ++r) {
    // A run's lines reach to the next run's first line, or to the end for the last run; runs with
    // no lines are skipped.
    const std::size_t begin = more.runs_[r].first;
    const std::size_t end = r + 1 < more.runs_.size() ? more.runs_[r + 1].first : more.size();
    if (begin < end) AppendRun(std::move(more.runs_[r]), more, begin, end);
  }
  more.Clear();
}

void ContextLines::AppendRun(Run more, const ContextLines& from, std::size_t begin, std::size_t end) {
  Run& last = runs_.back();
  const bool lastEmpty = last.first == size();
  const bool sameFile = last.file == more.file;
  const bool readAgain = last.bytes && !last.held;  // a file kept to be read again
  std::uint64_t shift = 0;
  // An empty last run is replaced whole, and its first line is set to the current size.
  if (lastEmpty && (!last.bytes || more.given || !sameFile)) {
    // Lines given as read are never cut from a text read again: they keep theirs.
    more.first = size();
    last = std::move(more);
  } else if (sameFile && !more.given && readAgain) {
    // Cut from the file read again: the bytes they bring are let go.
    if (more.encoding.kind != TextEncoding::Auto) last.encoding = more.encoding;
    // The latest width applies to every line of the run.
    last.width = more.width;
  } else if (sameFile && last.held && more.held && last.given == more.given) {
    if (!last.given && more.encoding.kind != TextEncoding::Auto) last.encoding = more.encoding;
    if (!last.given) last.width = more.width;
    shift = last.given ? last.held->End() : 0;  // given contexts are held from 0 in each batch
    // If the last run's given bytes end at 500, a line stored at 20 in the appended batch moves to
    // 520. A text's stretches keep their places, so their shift is 0.
    last.held->KeepAll(*more.held, shift);
  } else {
    // Another file or another form starts a run of its own.
    more.first = size();
    runs_.push_back(std::move(more));
  }
  for (std::size_t i = begin; i < end; ++i) {
    Stored stored = from.places_[i];
    // Each line moves as far as its bytes did.
    stored.from += shift;
    places_.push_back(stored);
  }
}

void ContextLines::Clear() { *this = ContextLines(); }

std::size_t ReadLeftContext(std::string& left, std::string_view text, std::size_t end, std::size_t width) {
  left.clear();
  std::size_t p = end;
  while (left.size() < width && p > 0) {
    const char c = text[--p];
    // CR LF is one break and one character: from the end of ab, CR, LF, cd, a width of 3 takes d,
    // c and the pair, and 2 is returned.
    if (c == '\n' && p > 0 && text[p - 1] == '\r') --p;
    left += c == '\n' || c == '\r' ? kBreakInContext : Shown(c);
  }
  std::reverse(left.begin(), left.end());
  return p;
}

std::size_t ReadRightContext(std::string& right, std::string_view text, std::size_t start, std::size_t width) {
  right.clear();
  std::size_t p = start;
  for (; right.size() < width && p < text.size(); ++p) {
    const char c = text[p];
    // The loop's ++p then steps past the LF, so the end returned lies after both bytes.
    if (c == '\r' && p + 1 < text.size() && text[p + 1] == '\n') ++p;
    right += c == '\n' || c == '\r' ? kBreakInContext : Shown(c);
  }
  return p;
}

void AppendContextUtf8(std::string& out, std::string_view context) {
  // Each byte's UTF-8, made once: contexts are written by the hundred thousand.
  static const std::array<std::string, 256> kUtf8 = [] {
    std::array<std::string, 256> utf8;
    // Each byte is converted as a one-character Windows-1251 text; the break byte is then mapped
    // to ↵.
    for (int byte = 0; byte < 256; ++byte) utf8[byte] = cp1251::ToUtf8(std::string(1, static_cast<char>(byte)));
    utf8[static_cast<unsigned char>(kBreakInContext)] = "\u21B5";
    return utf8;
  }();
  for (char c : context) out += kUtf8[static_cast<unsigned char>(c)];
}

std::string ContextUtf8(std::string_view context) {
  std::string utf8;
  AppendContextUtf8(utf8, context);
  return utf8;
}
