#include "encoding/decode.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "encoding/charmap.h"
#include "encoding/codepage.h"
#include "encoding/encodingguess.h"
#include "encoding/russianblocks.h"
#include "encoding/utf16.h"
#include "encoding/utf8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kByteOrderMark = 0xFEFF;
// A run of combining marks longer than this is composed as far as it has come,
// so that an endless run cannot take endless memory.
constexpr std::size_t kLongestSegment = 1 << 16;

}  // namespace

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
  const std::string iconvName(name);
  const iconv_t probe = ::iconv_open("UTF-32LE", iconvName.c_str());
  if (probe == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  ::iconv_close(probe);
  return TextEncoding{TextEncoding::Iconv, iconvName};
}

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

  // `at`: where the piece lies in the text's bytes.
  void Convert(std::string_view piece, bool last, std::string& out, std::uint64_t at) {
    out_ = &out;
    pieceStart_ = reinterpret_cast<const unsigned char*>(piece.data());
    pieceAt_ = at;
    Decode(pieceStart_, piece.size(), last);
    if (last) {
      FlushSegment();
    } else if (starterOut_ && segment_.empty()) {
      out.pop_back();
      segment_ += starter_;
      starterOut_ = false;
    }
  }

 protected:
  // Decodes the bytes, keeping an unfinished character for the next piece.
  virtual void Decode(const unsigned char* p, std::size_t n, bool last) = 0;

  // A malformed sequence at `p` of the piece, or `before` bytes before it.
  void NoteMalformed(const unsigned char* p, std::uint64_t before = 0) {
    NoteMalformedAt(pieceAt_ + static_cast<std::uint64_t>(p - pieceStart_) - before);
  }
  void NoteMalformedAt(std::uint64_t at) {
    if (!firstMalformed_) firstMalformed_ = at;
  }

 public:
  std::optional<std::uint64_t> FirstMalformed() const { return firstMalformed_; }

 protected:

  void Put(char32_t c) {
    if (first_) {
      first_ = false;
      if (c == kByteOrderMark) return;  // a byte-order mark is not part of the text
    }
    const std::uint16_t entry = c < 0x10000 ? table_[c] : Entry(c);
    if (!(entry & (kComposes | kSpelled))) {
      if (!segment_.empty()) FlushSegment();
      out_->push_back(static_cast<char>(entry & 0xFF));
      starter_ = c;
      starterOut_ = true;
      return;
    }
    if (segment_.empty() && starterOut_) {
      out_->pop_back();  // the starter joins the combining characters
      segment_ += starter_;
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
    starter_ = p[n - 1];
    starterOut_ = true;
  }

 protected:
  void FlushSegment() {
    if (segment_.size() == 1 && !(Entry(segment_[0]) & kComposes)) {
      AppendCharacter(*out_, segment_[0]);
    } else if (!segment_.empty()) {
      for (char32_t c : ComposedNfc(segment_)) AppendCharacter(*out_, c);
    }
    segment_.clear();
    starterOut_ = false;
  }

  const std::array<std::uint16_t, 0x10000>& table_ = CharTable();
  std::string* out_ = nullptr;
  const unsigned char* pieceStart_ = nullptr;
  std::uint64_t pieceAt_ = 0;
  std::optional<std::uint64_t> firstMalformed_;
  bool first_ = true;
  std::u32string segment_;  // a starter and the characters that may join it
  char32_t starter_ = 0;    // the last character written, when starterOut_
  bool starterOut_ = false;
};

namespace {

class Utf8Converter : public TextDecoder::Converter {
 protected:
  void Decode(const unsigned char* p, std::size_t n, bool last) override {
    if (!held_.empty()) {
      // Finish the character the previous piece left unfinished.
      const std::size_t take = std::min<std::size_t>(n, 4 - held_.size());
      held_.append(reinterpret_cast<const char*>(p), take);
      const auto* h = reinterpret_cast<const unsigned char*>(held_.data());
      const Sequence s = ReadSequence(h, held_.size());
      if (s.valid == static_cast<int>(held_.size()) && s.valid < s.length && !last) return;  // still unfinished
      const std::size_t used = s.valid == s.length ? static_cast<std::size_t>(s.length) : std::max(s.valid, 1);
      if (s.valid != s.length) NoteMalformed(p, held_.size() - take);
      Put(s.valid == s.length ? s.c : kReplacement);
      const std::size_t fromPiece = used - (held_.size() - take);
      held_.clear();
      p += fromPiece;
      n -= fromPiece;
    }
    const unsigned char* const end = p + n;
    while (p < end) {
      if (segment_.empty() && !first_) {
        // SimpleRun makes room for the bytes it may read: at most a window
        // that doubles while it reads all of it and starts small again
        // where a character stops it, so that a text of characters it cannot
        // take (Chinese, U+FFFD) does not make room for the whole rest of the
        // piece at each one.
        const std::size_t window = std::min(simpleWindow_, static_cast<std::size_t>(end - p));
        const unsigned char* const stopped = SimpleRun(p, p + window);
        // Read to the window's end, or to a character the end split.
        const bool readAll = stopped != p && static_cast<std::size_t>(stopped - p) + 4 > window;
        simpleWindow_ = readAll ? 2 * simpleWindow_ : kLeastSimpleWindow;
        p = stopped;
        if (p == end) break;
        if (readAll) continue;  // on with a larger window, not a character at a time
      }
      if (*p < 0x80) {
        const unsigned char* run = p + 1;
        while (end - run >= 8) {
          std::uint64_t bytes;
          std::memcpy(&bytes, run, 8);
          if (bytes & 0x8080808080808080ull) break;
          run += 8;
        }
        while (run < end && *run < 0x80) ++run;
        PutAscii(p, static_cast<std::size_t>(run - p));
        p = run;
        continue;
      }
      if (*p >= 0xC2 && *p <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
        Put(char32_t(*p & 0x1F) << 6 | (p[1] & 0x3F));
        p += 2;
        continue;
      }
      const auto available = static_cast<std::size_t>(end - p);
      const Sequence s = ReadSequence(p, available);
      if (s.length > 0 && s.valid == static_cast<int>(available) && available < static_cast<std::size_t>(s.length) &&
          !last) {
        held_.assign(reinterpret_cast<const char*>(p), available);
        return;
      }
      if (s.length > 0 && s.valid == s.length) {
        Put(s.c);
        p += s.length;
      } else {
        NoteMalformed(p);
        Put(kReplacement);  // an invalid sequence: its well-formed start, or the one byte
        p += std::max(s.valid, 1);
      }
    }
  }

 private:
  // The common case in one tight loop: ASCII and two-byte characters that
  // NFC leaves alone, each written as its byte. Returns where it stopped.
  const unsigned char* SimpleRun(const unsigned char* p, const unsigned char* end) {
    std::string& out = *out_;
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(end - p));  // one byte at most for every byte read
    char* const first = out.data() + start;
    char* w = first;
    char32_t last = starter_;
    const RussianBlocksPass blocks = blocks_;
    for (bool stopped = false; !stopped && end - p >= 2;) {
      if (blocks) blocks(p, end, w, last);
      // Character by character: up to sixteen bytes past where the blocks stopped, then blocks again.
      const unsigned char* const limit = blocks ? p + std::min<std::ptrdiff_t>(end - p, 16) : end;
      stopped = !SimpleCharacters(p, limit, end, w, last);
    }
    out.resize(start + static_cast<std::size_t>(w - first));
    if (w != first) {
      starter_ = last;
      starterOut_ = true;
    }
    return p;
  }

  // One character at a time, without branches but for the rare stops, as
  // ASCII and two-byte characters alternate unpredictably in Russian text.
  // Returns false at a character it cannot take.
  bool SimpleCharacters(const unsigned char*& p, const unsigned char* limit, const unsigned char* end, char*& w,
                        char32_t& last) const {
    const std::uint16_t* const table = table_.data();  // held in a register: the stores may alias any member
    while (end - p >= 2 && p < limit) {
      const std::uint32_t b = p[0], next = p[1];
      const std::uint32_t ascii = (b >> 7) ^ 1;
      const std::uint32_t two = (static_cast<std::uint8_t>(b - 0xC2) <= 0xDF - 0xC2) & ((next & 0xC0) == 0x80);
      if (!(ascii | two)) return false;
      const std::uint32_t pair = (b & 0x1F) << 6 | (next & 0x3F);
      const std::uint32_t c = pair ^ ((pair ^ b) & (0u - ascii));  // b when ASCII, else the pair's character
      const std::uint16_t entry = table[c];
      if (entry & (kComposes | kSpelled)) return false;
      *w++ = static_cast<char>(entry & 0xFF);
      last = c;
      p += 2 - ascii;
    }
    return true;
  }

  static constexpr std::size_t kLeastSimpleWindow = 256;
  const RussianBlocksPass blocks_ = RussianBlocks();
  std::size_t simpleWindow_ = kLeastSimpleWindow;
  std::string held_;
};

class Utf16Converter : public TextDecoder::Converter {
 public:
  explicit Utf16Converter(bool bigEndian) : units_(bigEndian) {}

 protected:
  void Decode(const unsigned char* p, std::size_t n, bool last) override {
    units_.Read(std::string_view(reinterpret_cast<const char*>(p), n), last, [this](char32_t c) { Put(c); });
    if (last && units_.OddByteLeft()) Put(kReplacement);
  }

 private:
  Utf16Units units_;
};

// Any other encoding, through iconv to UTF-32LE.
class IconvConverter : public TextDecoder::Converter {
 public:
  explicit IconvConverter(const std::string& name) : cd_(::iconv_open("UTF-32LE", name.c_str())) {}
  ~IconvConverter() override {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd_);
  }
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

 protected:
  void Decode(const unsigned char* p, std::size_t n, bool last) override {
    const std::uint64_t heldAt = pieceAt_ - held_.size();
    held_.append(reinterpret_cast<const char*>(p), n);
    char* in = held_.data();
    std::size_t inLeft = held_.size();
    char buffer[4096];
    while (inLeft > 0 && cd_ != reinterpret_cast<iconv_t>(-1)) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t result = ::iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
      const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
      PutUtf32(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (error == EILSEQ || (error == EINVAL && last)) {
        NoteMalformedAt(heldAt + static_cast<std::uint64_t>(in - held_.data()));
        Put(kReplacement);  // a byte the encoding does not know, or an unfinished character at the end
        ++in;
        --inLeft;
      } else if (error == EINVAL) {
        break;  // the character runs on into the next piece
      } else if (error != 0 && error != E2BIG) {
        break;
      }
    }
    held_.erase(0, held_.size() - inLeft);
    if (last || cd_ == reinterpret_cast<iconv_t>(-1)) held_.clear();
  }

 private:
  void PutUtf32(const char* bytes, std::size_t n) {
    for (std::size_t i = 0; i + 4 <= n; i += 4) {
      std::uint32_t c;
      std::memcpy(&c, bytes + i, 4);
      Put(static_cast<char32_t>(c));
    }
  }

  iconv_t cd_;
  std::string held_;
};

}  // namespace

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

void TextDecoder::Decide(TextEncoding::Kind kind) {
  kind_ = kind;
  switch (kind) {
    case TextEncoding::Utf8: converter_ = std::make_unique<Utf8Converter>(); break;
    case TextEncoding::Utf16LE: converter_ = std::make_unique<Utf16Converter>(false); break;
    case TextEncoding::Utf16BE: converter_ = std::make_unique<Utf16Converter>(true); break;
    case TextEncoding::Iconv: converter_ = std::make_unique<IconvConverter>(requested_.iconvName); break;
    default: kind_ = TextEncoding::Cp1251;
  }
}

std::string_view TextDecoder::Convert(std::string_view piece, bool last) {
  const std::uint64_t at = converted_;
  converted_ += piece.size();
  if (!converter_) return piece;
  out_.clear();
  converter_->Convert(piece, last, out_, at);
  return out_;
}

std::optional<TextEncoding::Kind> TextDecoder::Utf16Order(bool complete) const {
  if (undecided_.size() < kHeadSize && !complete) return std::nullopt;
  const std::optional<TextEncoding::Kind> mark = ByteOrderMark(undecided_);
  if (mark == TextEncoding::Utf16LE || mark == TextEncoding::Utf16BE) return mark;
  return Utf16ByItsBytes(undecided_).value_or(TextEncoding::Utf16LE);
}

std::string_view TextDecoder::ConvertUndecided(bool last) {
  const std::string bytes = std::move(undecided_);
  undecided_.clear();
  std::string_view text = Convert(bytes, last);
  if (!converter_) {  // the bytes themselves: kept, as `bytes` goes
    out_.assign(text);
    text = out_;
  }
  return text;
}

std::string_view TextDecoder::Decode(std::string_view piece) {
  if (kind_ != TextEncoding::Auto) return Convert(piece, false);
  if (requested_.kind == TextEncoding::Utf16) {
    undecided_.append(piece);
    const std::optional<TextEncoding::Kind> order = Utf16Order(false);
    if (!order) return {};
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
    converted_ += piece.size();
    return piece;
  }
  undecided_.append(piece);
  const std::uint64_t plain = guess_->PlainBytes() - converted_;
  out_.assign(undecided_, 0, plain);
  undecided_.erase(0, plain);
  converted_ += plain;
  return out_;
}

std::string_view TextDecoder::Finish() {
  if (kind_ == TextEncoding::Auto) {
    Decide(requested_.kind == TextEncoding::Utf16 ? *Utf16Order(true) : guess_->Finish());
    return ConvertUndecided(true);
  }
  return Convert({}, true);
}

bool TextDecoder::Decoded() const { return kind_ != TextEncoding::Auto && kind_ != TextEncoding::Cp1251; }

std::optional<std::uint64_t> TextDecoder::FirstMalformed() const {
  return converter_ ? converter_->FirstMalformed() : std::nullopt;
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
  TextDecoder decoder(std::move(encoding));
  std::string text(decoder.Decode(bytes));
  text += decoder.Finish();
  return text;
}
