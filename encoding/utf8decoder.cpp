#include "encoding/utf8decoder.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "encoding/converter.h"
#include "encoding/russianblocks.h"
#include "encoding/utf8.h"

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
      PutAt(s.valid == s.length ? s.c : kReplacement, p, held_.size() - take);
      const std::size_t fromPiece = used - (held_.size() - take);
      held_.clear();
      p += fromPiece;
      n -= fromPiece;
    }
    const unsigned char* const end = p + n;
    while (p < end) {
      if (segment_.empty() && !first_ && !sources_) {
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
        PutAt(char32_t(*p & 0x1F) << 6 | (p[1] & 0x3F), p);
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
        PutAt(s.c, p);
        p += s.length;
      } else {
        NoteMalformed(p);
        PutAt(kReplacement, p);  // an invalid sequence: its well-formed start, or the one byte
        p += std::max(s.valid, 1);
      }
    }
  }

 public:
  bool KeepsSources() const override { return true; }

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

}  // namespace

std::unique_ptr<TextDecoder::Converter> MakeUtf8Converter() { return std::make_unique<Utf8Converter>(); }
