// Texts in other encodings read as Windows-1251: UTF-8, UTF-16 and whatever
// the C library's iconv knows, composed to NFC and converted character by
// character, '?' standing for what the code page lacks.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct TextEncoding {
  enum Kind { Auto, Cp1251, Utf8, Utf16, Utf16LE, Utf16BE, Iconv };
  Kind kind = Auto;
  std::string iconvName;  // for Iconv

  bool operator==(const TextEncoding&) const = default;
};

// An encoding named as people write it: "UTF-8", "utf8", "cp1251",
// "windows-1251", "koi8-r" (any name iconv knows) ... No value for an unknown name.
std::optional<TextEncoding> EncodingNamed(std::string_view name);

// How much of a file's start decides its encoding.
inline constexpr std::size_t kDetectionSize = 1 << 20;

// The encoding of a text by its start: a byte-order mark (UTF-8, UTF-16LE,
// UTF-16BE), else UTF-8 when the start is valid UTF-8 holding a byte of 0x80 or
// more, else Windows-1251. `start` is the first kDetectionSize bytes, or all
// of a shorter text, or the bytes before its first NUL. When the text goes on
// past the start (`cut`), a sequence cut at its end counts as valid.
// Returns Utf8, Utf16LE, Utf16BE or Cp1251.
TextEncoding::Kind DetectEncoding(std::string_view start, bool cut);

// Turns a text's bytes, arriving in pieces, into its Windows-1251 text. A
// character, or a character and its combining marks, may run across pieces.
// U+0000 comes out as a NUL byte, where the caller ends the text.
class TextDecoder {
 public:
  explicit TextDecoder(TextEncoding encoding = {});
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  // The Windows-1251 text of the next piece, valid until the next call. While
  // an automatic choice waits for more of the text's start, it is empty.
  std::string_view Decode(std::string_view piece);
  // What is left: an unfinished character, a held-back start.
  std::string_view Finish();

  // Whether the text is read from another encoding than Windows-1251 (so that
  // its report is written in UTF-8). Known once Decode has returned text.
  bool Decoded() const;

  class Converter;  // one encoding's conversion

 private:
  void Decide(TextEncoding::Kind kind);
  // An automatic choice's encoding, once the start gathered so far (`complete`:
  // the whole text) decides it.
  std::optional<TextEncoding::Kind> StartEncoding(bool complete) const;
  std::string_view ConvertStart(std::string_view rest, bool last);
  std::string_view Convert(std::string_view piece, bool last);

  TextEncoding requested_;
  TextEncoding::Kind kind_ = TextEncoding::Auto;
  std::string start_;  // the undecided start of an automatic choice
  std::unique_ptr<Converter> converter_;
  std::string out_;
};

// A whole text decoded at once.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);
