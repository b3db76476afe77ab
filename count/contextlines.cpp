#include "count/contextlines.h"

#include <algorithm>
#include <array>
#include <utility>

#include "count/writtencontext.h"
#include "encoding/codepage.h"

namespace {

// A context's character for a byte of the text: a tab or any other control
// character shows as a blank.
char Shown(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F ? ' ' : c;
}

bool Windows1251(TextEncoding::Kind encoding) {
  return encoding != TextEncoding::Utf8 && encoding != TextEncoding::Utf16LE && encoding != TextEncoding::Utf16BE;
}

// Written bytes as the count reads them.
std::string AsRead(std::string_view bytes, TextEncoding::Kind encoding) {
  if (Windows1251(encoding)) return std::string(bytes);
  TextDecoder decoder({encoding, {}});
  std::string read(decoder.Decode(bytes));
  read += decoder.Finish();
  return read;
}

std::string AsWritten(std::string_view bytes, TextEncoding::Kind encoding) {
  std::string written;
  AppendWritten(written, {bytes, Windows1251(encoding) ? TextEncoding::Cp1251 : encoding});
  return written;
}

}  // namespace

ContextLines::Place ContextLines::operator[](std::size_t i) const {
  const Stored& stored = places_[i];
  return {stored.line, stored.at, static_cast<std::uint32_t>(stored.sought)};
}

std::string_view ContextLines::Bytes(std::size_t i, ContextReader& reader) const {
  const Stored& stored = places_[i];
  return reader.Read(stored.from, std::size_t{stored.left} + stored.word + stored.right);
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
  const std::string_view bytes = Bytes(i, reader);
  const auto part = [&](std::size_t from, std::size_t n) { return bytes.substr(std::min(from, bytes.size()), n); };
  const std::string_view left = part(0, stored.left), word = part(stored.left, stored.word),
                         right = part(std::size_t{stored.left} + stored.word, stored.right);
  if (given_) return {std::string(left), std::string(word), std::string(right)};
  Texts texts;
  const std::string before = AsRead(left, encoding_), after = AsRead(right, encoding_);
  ReadLeftContext(texts.left, before, before.size(), width_);
  texts.word = AsRead(word, encoding_);
  ReadRightContext(texts.right, after, 0, width_);
  return texts;
}

ContextLines::Texts ContextLines::Written(std::size_t i, ContextReader& reader) const {
  const Stored& stored = places_[i];
  const std::string_view bytes = Bytes(i, reader);
  const auto part = [&](std::size_t from, std::size_t n) { return bytes.substr(std::min(from, bytes.size()), n); };
  const std::string_view left = part(0, stored.left), word = part(stored.left, stored.word),
                         right = part(std::size_t{stored.left} + stored.word, stored.right);
  if (given_) return {ContextUtf8(left), ContextUtf8(word), ContextUtf8(right)};
  const TextEncoding::Kind encoding = Windows1251(encoding_) ? TextEncoding::Cp1251 : encoding_;
  const std::size_t start = WrittenLeftStart({left, encoding}, left.size(), width_);
  const std::size_t end = WrittenRightEnd({right, encoding}, 0, width_);
  return {AsWritten(left.substr(start), encoding_), AsWritten(word, encoding_), AsWritten(right.substr(0, end), encoding_)};
}

void ContextLines::Add(const Place& place, std::string_view left, std::string_view word, std::string_view right) {
  if (!held_ || !given_) CutFrom(std::make_shared<HeldBytes>(), TextEncoding::Cp1251, 0);
  given_ = true;
  left = left.substr(left.size() - std::min(left.size(), ContextLines::kMostContextBytes));
  right = right.substr(0, ContextLines::kMostContextBytes);
  const std::uint64_t from = held_->End();
  held_->Keep(from, left);
  held_->Keep(from + left.size(), word);
  held_->Keep(from + left.size() + word.size(), right);
  Add(place, {from, left.size(), word.size(), right.size()});
}

void ContextLines::Add(const Place& place, const Cut& cut) {
  places_.push_back({place.at, cut.from, place.line, place.sought, static_cast<std::uint16_t>(cut.left),
                     static_cast<std::uint16_t>(cut.right), static_cast<std::uint32_t>(cut.word)});
}

void ContextLines::CutFrom(std::shared_ptr<const ContextBytes> bytes, TextEncoding::Kind encoding,
                           std::size_t width) {
  bytes_ = std::move(bytes);
  held_.reset();
  encoding_ = encoding;
  width_ = width;
  given_ = false;
}

void ContextLines::CutFrom(std::shared_ptr<HeldBytes> bytes, TextEncoding::Kind encoding, std::size_t width) {
  held_ = std::move(bytes);
  bytes_ = held_;
  encoding_ = encoding;
  width_ = width;
  given_ = false;
}

void ContextLines::Append(ContextLines&& more) {
  if (more.empty()) return;
  // Lines given as read are never cut from a text read again: they keep theirs.
  if (places_.empty() && (!bytes_ || more.given_)) {
    *this = std::move(more);
    return;
  }
  if (!given_ && more.encoding_ != TextEncoding::Auto) encoding_ = more.encoding_;
  if (!given_) width_ = more.width_;
  std::uint64_t shift = 0;
  if (held_ && more.held_) {
    shift = given_ ? held_->End() : 0;  // given contexts are held from 0 in each batch
    held_->Take(std::move(*more.held_), shift);
  }
  for (Stored stored : more.places_) {
    stored.from += shift;
    places_.push_back(stored);
  }
  more.Clear();
}

void ContextLines::Clear() { *this = ContextLines(); }

std::size_t ReadLeftContext(std::string& left, std::string_view text, std::size_t end, std::size_t width) {
  left.clear();
  std::size_t p = end;
  while (left.size() < width && p > 0) {
    const char c = text[--p];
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
    if (c == '\r' && p + 1 < text.size() && text[p + 1] == '\n') ++p;
    right += c == '\n' || c == '\r' ? kBreakInContext : Shown(c);
  }
  return p;
}

void AppendContextUtf8(std::string& out, std::string_view context) {
  // Each byte's UTF-8, made once: contexts are written by the hundred thousand.
  static const std::array<std::string, 256> kUtf8 = [] {
    std::array<std::string, 256> utf8;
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
