// What the decoders of each encoding share: characters composed to NFC and
// mapped to Windows-1251 as they come.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/charmap.h"
#include "encoding/decode.h"

// Turns bytes of one encoding into Windows-1251: the characters are decoded,
// composed to NFC and mapped to the code page.
//
// NFC joins a character only to those before it up to the last character with
// a boundary before it (a starter). A starter is written out at once and
// taken back in the rare case that a combining character follows it; the
// starter that ends a piece is held back until the next piece shows what
// follows.
class TextDecoder::Converter {
 public:
  virtual ~Converter() = default;

  // `at`: where the piece lies in the text's bytes. `sources`, when given and
  // KeepsSources, gets for each byte written where the character it comes
  // from starts in the text's bytes (for a composed character, where its
  // first one does).
  void Convert(std::string_view piece, bool last, std::string& out, std::uint64_t at,
               std::vector<std::uint64_t>* sources = nullptr) {
    out_ = &out;
    sources_ = sources;
    pieceStart_ = reinterpret_cast<const unsigned char*>(piece.data());
    pieceAt_ = at;
    Decode(pieceStart_, piece.size(), last);
    if (last) {
      FlushSegment();
    } else if (starterOut_ && segment_.empty()) {
      TakeBackStarter();
      starterOut_ = false;
    }
  }

  // Whether the decoder tells where each character starts (PutAt, PutAscii).
  virtual bool KeepsSources() const { return false; }

  std::optional<std::uint64_t> FirstMalformed() const { return firstMalformed_; }

 protected:
  static constexpr char32_t kReplacement = 0xFFFD;
  static constexpr char32_t kByteOrderMark = 0xFEFF;
  // A run of combining marks longer than this is composed as far as it has
  // come, so that an endless run cannot take endless memory.
  static constexpr std::size_t kLongestSegment = 1 << 16;

  // Decodes the bytes, keeping an unfinished character for the next piece.
  virtual void Decode(const unsigned char* p, std::size_t n, bool last) = 0;

  // A malformed sequence at `p` of the piece, or `before` bytes before it.
  void NoteMalformed(const unsigned char* p, std::uint64_t before = 0) {
    NoteMalformedAt(pieceAt_ + static_cast<std::uint64_t>(p - pieceStart_) - before);
  }
  void NoteMalformedAt(std::uint64_t at) {
    if (!firstMalformed_) firstMalformed_ = at;
  }

  // A character that starts at `p` of the piece, or `before` bytes before it.
  void PutAt(char32_t c, const unsigned char* p, std::uint64_t before = 0) {
    charAt_ = pieceAt_ + static_cast<std::uint64_t>(p - pieceStart_) - before;
    Put(c);
  }

  void Put(char32_t c) {
    if (first_) {
      first_ = false;
      if (c == kByteOrderMark) return;  // a byte-order mark is not part of the text
    }
    const std::uint16_t entry = c < 0x10000 ? table_[c] : Entry(c);
    if (!(entry & (kComposes | kSpelled))) {
      if (!segment_.empty()) FlushSegment();
      out_->push_back(static_cast<char>(entry & 0xFF));
      if (sources_) sources_->push_back(charAt_);
      starter_ = c;
      starterAt_ = charAt_;
      starterOut_ = true;
      return;
    }
    if (segment_.empty()) {
      segmentAt_ = charAt_;
      if (starterOut_) TakeBackStarter();  // the starter joins the combining characters
    }
    starterOut_ = false;
    segment_ += c;
    if (segment_.size() > kLongestSegment) FlushSegment();
  }

  // A run of ASCII: each character its own byte and a starter.
  void PutAscii(const unsigned char* p, std::size_t n) {
    if (first_) first_ = false;
    if (!segment_.empty()) FlushSegment();
    out_->append(reinterpret_cast<const char*>(p), n);
    const std::uint64_t at = pieceAt_ + static_cast<std::uint64_t>(p - pieceStart_);
    if (sources_) {
      for (std::size_t i = 0; i < n; ++i) sources_->push_back(at + i);
    }
    starter_ = p[n - 1];
    starterAt_ = at + n - 1;
    starterOut_ = true;
  }

  void TakeBackStarter() {
    out_->pop_back();
    if (sources_) sources_->pop_back();
    segment_ += starter_;
    segmentAt_ = starterAt_;
  }

  void FlushSegment() {
    if (segment_.size() == 1 && !(Entry(segment_[0]) & kComposes)) {
      AppendCharacter(*out_, segment_[0]);
    } else if (!segment_.empty()) {
      for (char32_t c : ComposedNfc(segment_)) AppendCharacter(*out_, c);
    }
    if (sources_) sources_->resize(out_->size(), segmentAt_);
    segment_.clear();
    starterOut_ = false;
  }

  const std::array<std::uint16_t, 0x10000>& table_ = CharTable();
  std::string* out_ = nullptr;
  std::vector<std::uint64_t>* sources_ = nullptr;
  std::uint64_t charAt_ = 0;     // where the character Put is given starts in the text's bytes
  std::uint64_t starterAt_ = 0;  // where starter_ does
  std::uint64_t segmentAt_ = 0;  // where the segment's first character does
  const unsigned char* pieceStart_ = nullptr;
  std::uint64_t pieceAt_ = 0;
  std::optional<std::uint64_t> firstMalformed_;
  bool first_ = true;
  std::u32string segment_;  // a starter and the characters that may join it
  char32_t starter_ = 0;    // the last character written, when starterOut_
  bool starterOut_ = false;
};
