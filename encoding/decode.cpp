/*
 * Turns a text's bytes, fed in pieces, into Windows-1251 text. A named encoding gets its converter
 * at once, and Windows-1251 gets none, so its bytes come back as they are. Auto and UTF-16 hold
 * bytes in undecided_ until EncodingGuess or the byte order settles the encoding, then convert
 * what is held. Decode is called for each piece and Finish once after the last, which flushes what
 * a converter still holds; where keepSources_ is set, sources_ gives each returned byte's place in
 * the input.
 */
#include "encoding/decode.h"

#include <utility>

#include "encoding/converter.h"
#include "encoding/encodingguess.h"
#include "encoding/iconvdecoder.h"
#include "encoding/utf16.h"
#include "encoding/utf8decoder.h"

// Iconv leaves the switch and is named by the name iconv was given.
std::string EncodingName(const TextEncoding& encoding) {
  switch (encoding.kind) {
    case TextEncoding::Auto: return "auto";
    case TextEncoding::Cp1251: return "Windows-1251";
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf16: return "UTF-16";
    case TextEncoding::Utf16LE: return "UTF-16LE";
    case TextEncoding::Utf16BE: return "UTF-16BE";
    case TextEncoding::Iconv: break;
  }
  return encoding.iconvName;
}

// Names match without case, hyphens or underscores, so "UTF_8", "utf-8" and "Utf8" all give Utf8;
// any other non-empty name is kept as written if iconv knows it.
std::optional<TextEncoding> EncodingNamed(std::string_view name) {
  std::string plain;
  for (char c : name) {
    if (c != '-' && c != '_') plain += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  if (plain == "auto") return TextEncoding{TextEncoding::Auto, {}};
  if (plain == "utf8") return TextEncoding{TextEncoding::Utf8, {}};
  if (plain == "utf16") return TextEncoding{TextEncoding::Utf16, {}};
  if (plain == "utf16le") return TextEncoding{TextEncoding::Utf16LE, {}};
  if (plain == "utf16be") return TextEncoding{TextEncoding::Utf16BE, {}};
  if (plain == "cp1251" || plain == "windows1251" || plain == "1251") return TextEncoding{TextEncoding::Cp1251, {}};
  if (name.empty()) return std::nullopt;
  std::string iconvName(name);
  if (!IconvKnows(iconvName)) return std::nullopt;
  return TextEncoding{TextEncoding::Iconv, std::move(iconvName)};
}

namespace {

// Counts where each character starts itself, 2 bytes for a unit and 4 for a surrogate pair,
// because Utf16Units hands on characters, not their places.
class Utf16Converter : public TextDecoder::Converter {
 public:
  explicit Utf16Converter(bool bigEndian) : units_(bigEndian) {}

 protected:
  void Decode(const unsigned char* p, std::size_t n, bool last) override {
    // Set only from the first piece; later pieces carry on the same count, so a pair split between
    // pieces still starts at its first unit.
    if (!nextAt_) nextAt_ = pieceAt_;  // where the first piece starts
    // Each character takes its units in turn: where the next starts is counted.
    units_.Read(std::string_view(reinterpret_cast<const char*>(p), n), last, [this](char32_t c) {
      charAt_ = *nextAt_;
      *nextAt_ += c >= 0x10000 ? 4 : 2;
      Put(c);
    });
    // A trailing odd byte becomes U+FFFD at the place the count has reached.
    if (last && units_.OddByteLeft()) {
      charAt_ = *nextAt_;
      Put(kReplacement);
    }
  }

 public:
  bool KeepsSources() const override { return true; }

 private:
  Utf16Units units_;
  std::optional<std::uint64_t> nextAt_;  // where the next character starts in the text's bytes
};

}  // namespace

// Auto and UTF-16 wait for the text's first bytes before Decide is called.
TextDecoder::TextDecoder(TextEncoding encoding)
    : requested_(std::move(encoding)), guess_(std::make_unique<EncodingGuess>()) {
  switch (requested_.kind) {
    case TextEncoding::Auto:
    case TextEncoding::Utf16:
      break;  // decided by the text's start
    default:
      Decide(requested_.kind);
  }
}

TextDecoder::~TextDecoder() = default;

// A kind with no converter of its own ends as Cp1251 with no converter made, so Convert hands back
// the bytes themselves.
void TextDecoder::Decide(TextEncoding::Kind kind) {
  kind_ = kind;
  switch (kind) {
    case TextEncoding::Utf8: converter_ = MakeUtf8Converter(); break;
    case TextEncoding::Utf16LE: converter_ = std::make_unique<Utf16Converter>(false); break;
    case TextEncoding::Utf16BE: converter_ = std::make_unique<Utf16Converter>(true); break;
    case TextEncoding::Iconv: converter_ = MakeIconvConverter(requested_.iconvName); break;
    default: kind_ = TextEncoding::Cp1251;
  }
}

// The piece's place is taken before its size is added; sources are kept only if asked for and the
// converter can tell them.
std::string_view TextDecoder::Convert(std::string_view piece, bool last) {
  const std::uint64_t at = converted_;
  converted_ += piece.size();
  if (!converter_) {
    SameBytes(at, piece.size());
    return piece;
  }
  out_.clear();
  sources_.clear();
  sourcesKept_ = converter_->KeepsSources();
  converter_->Convert(piece, last, out_, at, keepSources_ && sourcesKept_ ? &sources_ : nullptr);
  return out_;
}

void TextDecoder::SameBytes(std::uint64_t at, std::size_t n) {
  if (!keepSources_) return;
  sources_.resize(n);
  for (std::size_t i = 0; i < n; ++i) sources_[i] = at + i;
}

// Waits for kHeadSize bytes unless complete. A byte-order mark wins, else the bytes' pattern, else
// little-endian, so with complete set it always returns a kind.
std::optional<TextEncoding::Kind> TextDecoder::Utf16Order(bool complete) const {
  if (undecided_.size() < kHeadSize && !complete) return std::nullopt;
  const std::optional<TextEncoding::Kind> mark = ByteOrderMark(undecided_);
  if (mark == TextEncoding::Utf16LE || mark == TextEncoding::Utf16BE) return mark;
  return Utf16ByItsBytes(undecided_).value_or(TextEncoding::Utf16LE);
}

std::string_view TextDecoder::ConvertUndecided(bool last) {
  std::string bytes = std::move(undecided_);
  undecided_.clear();
  std::string_view text = Convert(bytes, last);
  if (!converter_) {  // the bytes themselves: kept, as `bytes` goes
    out_ = std::move(bytes);
    text = out_;
  }
  return text;
}

std::string_view TextDecoder::Decode(std::string_view piece) {
  if (kind_ != TextEncoding::Auto) return Convert(piece, false);
  if (requested_.kind == TextEncoding::Utf16) {
    undecided_.append(piece);
    const std::optional<TextEncoding::Kind> order = Utf16Order(false);
    if (!order) {
      sources_.clear();
      return {};
    }
    Decide(*order);
    return ConvertUndecided(false);
  }
  const std::uint64_t plainBefore = guess_->PlainBytes();
  if (const std::optional<TextEncoding::Kind> kind = guess_->Feed(piece)) {
    undecided_.append(piece);
    Decide(*kind);
    return ConvertUndecided(false);
  }
  // A plain ASCII start is the same text in either encoding: handed on at
  // once, as the piece itself where all of it is plain.
  if (undecided_.empty() && guess_->PlainBytes() - plainBefore == piece.size()) {
    SameBytes(converted_, piece.size());
    converted_ += piece.size();
    return piece;
  }
  undecided_.append(piece);
  // The plain bytes not yet handed on: after 100 handed on, a 50-byte piece with 20 more plain
  // gives PlainBytes 120, so 20 held bytes come back and 30 wait.
  const std::uint64_t plain = guess_->PlainBytes() - converted_;
  out_.assign(undecided_, 0, plain);
  undecided_.erase(0, plain);
  SameBytes(converted_, plain);
  converted_ += plain;
  return out_;
}

// A last piece with nothing held settles the guess and is converted straight away, without being
// copied into undecided_; Finish still flushes.
std::string_view TextDecoder::Decode(std::string_view piece, bool last) {
  if (!last || kind_ != TextEncoding::Auto || requested_.kind == TextEncoding::Utf16 || !undecided_.empty()) {
    return Decode(piece);
  }
  const std::optional<TextEncoding::Kind> kind = guess_->Feed(piece);
  Decide(kind ? *kind : guess_->Finish());
  return Convert(piece, false);
}

std::string_view TextDecoder::Finish() {
  if (kind_ == TextEncoding::Auto) {
    Decide(requested_.kind == TextEncoding::Utf16 ? *Utf16Order(true) : guess_->Finish());
    return ConvertUndecided(true);
  }
  return Convert({}, true);
}

// True only where a converter rewrote the bytes: false for Windows-1251 and while undecided.
bool TextDecoder::Decoded() const { return kind_ != TextEncoding::Auto && kind_ != TextEncoding::Cp1251; }

std::optional<std::uint64_t> TextDecoder::FirstMalformed() const {
  return converter_ ? converter_->FirstMalformed() : std::nullopt;
}

// The view is copied before Finish overwrites out_.
std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
  TextDecoder decoder(std::move(encoding));
  std::string text(decoder.Decode(bytes));
  text += decoder.Finish();
  return text;
}
