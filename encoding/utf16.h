// UTF-16 bytes read as characters, in either byte order.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

// Reads UTF-16 arriving in pieces: a unit whose bytes, or a surrogate pair
// whose units, a piece's end splits waits for the next piece. A surrogate
// without its partner is U+FFFD.
class Utf16Units {
 public:
  explicit Utf16Units(bool bigEndian) : bigEndian_(bigEndian) {}

  // Calls put(c) for each character of `bytes`. `last`: the text ends with
  // them, so that a leading surrogate waiting for its partner is U+FFFD; an
  // odd byte left is then told by OddByteLeft.
  template <typename Put>
  void Read(std::string_view bytes, bool last, Put&& put) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    if (oddByte_ && p < end) {
      const unsigned char pair[2] = {*oddByte_, *p++};
      oddByte_.reset();
      Unit(pair, put);
    }
    for (; end - p >= 2; p += 2) Unit(p, put);
    if (p < end) oddByte_ = *p;
    if (last && highSurrogate_) {
      highSurrogate_ = 0;
      put(kReplacement);
    }
  }

  bool OddByteLeft() const { return oddByte_.has_value(); }

 private:
  static constexpr char32_t kReplacement = 0xFFFD;

  template <typename Put>
  void Unit(const unsigned char* p, Put& put) {
    const char32_t unit = bigEndian_ ? char32_t(p[0]) << 8 | p[1] : char32_t(p[1]) << 8 | p[0];
    if (highSurrogate_) {
      const char32_t high = std::exchange(highSurrogate_, 0);
      if (unit >= 0xDC00 && unit < 0xE000) {
        put(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
        return;
      }
      put(kReplacement);
    }
    if (unit >= 0xD800 && unit < 0xDC00) {
      highSurrogate_ = unit;
    } else {
      put(unit >= 0xDC00 && unit < 0xE000 ? kReplacement : unit);
    }
  }

  bool bigEndian_;
  char32_t highSurrogate_ = 0;
  std::optional<unsigned char> oddByte_;
};
