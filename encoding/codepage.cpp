#include "encoding/codepage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "encoding/utf8.h"

namespace cp1251 {
namespace {

constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The Unicode small form of the capitals this code page holds.
constexpr char32_t UnicodeLower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
  if (c == 0x0490) return 0x0491;
  return c;
}

constexpr std::array<unsigned char, 256> MakeLowerTable() {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const char32_t small = UnicodeLower(b < 0x80 ? char32_t(b) : kUpperHalf[b - 0x80]);
    table[b] = static_cast<unsigned char>(b);
    for (int other = 0; other < 256; ++other) {
      const char32_t c = other < 0x80 ? char32_t(other) : kUpperHalf[other - 0x80];
      if (c == small) table[b] = static_cast<unsigned char>(other);
    }
  }
  return table;
}

constexpr std::array<unsigned char, 256> kLower = MakeLowerTable();

// A byte's place in the order of report lines. Blank, digits, a-z and
// 0xE0-0xFF already stand in the right order as bytes; each other Cyrillic
// letter goes right after the Russian letter nearest it (ё and є after е, ґ
// and ѓ after г, і and ї after и ...). Capitals weigh as their small letters.
constexpr std::array<int, 256> MakeWeightTable() {
  struct After {
    unsigned char letter, russian, place;  // the place among the letters after the same one, from 1
  };
  constexpr After kAfter[] = {{0xB8, 0xE5, 1}, {0xBA, 0xE5, 2}, {0xB4, 0xE3, 1}, {0x83, 0xE3, 2}, {0xB3, 0xE8, 1},
                              {0xBF, 0xE8, 2}, {0xA2, 0xF3, 1}, {0x90, 0xE4, 1}, {0x9D, 0xEA, 1}, {0xBE, 0xE7, 1},
                              {0xBC, 0xE9, 1}, {0x9A, 0xEB, 1}, {0x9C, 0xED, 1}, {0x9E, 0xF2, 1}, {0x9F, 0xF7, 1}};
  std::array<int, 256> weight{};
  for (int b = 0; b < 256; ++b) {
    const int small = kLower[b];
    weight[b] = 4 * small;
    for (const After& after : kAfter) {
      if (after.letter == small) weight[b] = 4 * after.russian + after.place;
    }
  }
  return weight;
}

constexpr std::array<int, 256> kWeight = MakeWeightTable();

// Each byte's weight as a rank among the weights, from 1: a rank fits a byte,
// and 0 is left for the end of a text, which sorts first.
constexpr std::array<unsigned char, 256> MakeRankTable() {
  std::array<bool, 4 * 256> used{};
  for (int b = 0; b < 256; ++b) used[kWeight[b]] = true;
  std::array<int, 4 * 256> lighter{};  // distinct weights below each weight
  for (std::size_t w = 1; w < used.size(); ++w) lighter[w] = lighter[w - 1] + used[w - 1];
  std::array<unsigned char, 256> rank{};
  for (int b = 0; b < 256; ++b) {
    if (lighter[kWeight[b]] >= 255) throw "the ranks do not fit a byte";  // stops the build
    rank[b] = static_cast<unsigned char>(1 + lighter[kWeight[b]]);
  }
  return rank;
}

constexpr std::array<unsigned char, 256> kRank = MakeRankTable();

// Decodes one UTF-8 sequence at `pos`, advancing it; malformed input yields
// U+FFFD and consumes one byte.
char32_t NextCodePoint(std::string_view s, std::size_t& pos) {
  const Sequence sequence = ReadSequence(reinterpret_cast<const unsigned char*>(s.data()) + pos, s.size() - pos);
  if (sequence.length == 0 || sequence.valid < sequence.length) {
    ++pos;
    return 0xFFFD;
  }
  pos += static_cast<std::size_t>(sequence.length);
  return sequence.c;
}

}  // namespace

unsigned char ToLower(unsigned char byte) { return kLower[byte]; }

void ToLower(std::string& text) {
  for (char& c : text) c = static_cast<char>(kLower[static_cast<unsigned char>(c)]);
}

int CompareLines(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int x = kWeight[static_cast<unsigned char>(a[i])];
    const int y = kWeight[static_cast<unsigned char>(b[i])];
    if (x != y) return x - y;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::uint64_t LinePrefix(std::string_view text) {
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    prefix = prefix << 8 | (i < text.size() ? kRank[static_cast<unsigned char>(text[i])] : 0);
  }
  return prefix;
}

char32_t ToUnicode(unsigned char byte) {
  return byte < 0x80 ? char32_t(byte) : char32_t(kUpperHalf[byte - 0x80]);
}

namespace {

// Each byte's character in UTF-8: up to three bytes in the low ones of a
// number, read as they lie in memory, and their count in the top one.
const std::array<std::uint32_t, 256>& Utf8Table() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (int b = 0; b < 256; ++b) {
      std::string utf8;
      AppendUtf8(utf8, ToUnicode(static_cast<unsigned char>(b)));
      std::uint32_t entry = static_cast<std::uint32_t>(utf8.size()) << 24;
      for (std::size_t i = 0; i < utf8.size(); ++i) entry |= std::uint32_t(static_cast<unsigned char>(utf8[i])) << (8 * i);
      entries[b] = entry;
    }
    return entries;
  }();
  return table;
}

}  // namespace

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);  // mostly blanks, digits and two-byte letters
  AppendUtf8Text(out, text);
  return out;
}

void AppendUtf8Text(std::string& out, std::string_view text) {
  // A report of a million lines is converted at once: by table, a stretch at
  // a time into a buffer, without a call or a branch for each character.
  static_assert(std::endian::native == std::endian::little, "the table's bytes lie low first");
  constexpr std::size_t kStretch = 4096;
  const auto& table = Utf8Table();
  char buffer[3 * kStretch + 1];  // each character written as four bytes
  for (std::size_t from = 0; from < text.size(); from += kStretch) {
    char* w = buffer;
    for (char c : text.substr(from, kStretch)) {
      const std::uint32_t entry = table[static_cast<unsigned char>(c)];
      std::memcpy(w, &entry, 4);
      w += entry >> 24;
    }
    out.append(buffer, static_cast<std::size_t>(w - buffer));
  }
}

std::string FromUtf8(std::string_view utf8) {
  static const std::unordered_map<char32_t, char> kBytes = [] {
    std::unordered_map<char32_t, char> map;
    for (int b = 0x80; b < 0x100; ++b) map[kUpperHalf[b - 0x80]] = static_cast<char>(b);
    return map;
  }();
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t c = NextCodePoint(utf8, pos);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      const auto found = kBytes.find(c);
      out += found != kBytes.end() ? found->second : '?';
    }
  }
  return out;
}

}  // namespace cp1251
