// Texts in other encodings read as Windows-1251: UTF-8, UTF-16 and whatever
// the C library's iconv knows, composed to NFC and converted character by
// character, '?' standing for what the code page lacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class EncodingGuess;

struct TextEncoding {
  enum Kind { Auto, Cp1251, Utf8, Utf16, Utf16LE, Utf16BE, Iconv };
  Kind kind = Auto;
  std::string iconvName;  // for Iconv

  bool operator==(const TextEncoding&) const = default;
};

// An encoding's name as people write it: "UTF-8", "Windows-1251", "KOI8-R".
std::string EncodingName(const TextEncoding& encoding);

// An encoding named as people write it: "UTF-8", "utf8", "cp1251",
// "windows-1251", "koi8-r" (any name iconv knows) ... No value for an unknown name.
std::optional<TextEncoding> EncodingNamed(std::string_view name);

// How much of a file's start decides its encoding.
inline constexpr std::size_t kDetectionSize = 1 << 20;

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
  // The same, told whether no bytes follow the piece (Finish is still
  // called): an automatic choice is then made on it at once, where a file
  // shorter than its detection window would otherwise be held back whole
  // and copied twice before Finish.
  std::string_view Decode(std::string_view piece, bool last);
  // What is left: an unfinished character, a held-back start.
  std::string_view Finish();

  // Asks that the decoder tell where each byte of its text comes from, for
  // the encodings that keep it: Windows-1251, UTF-8 and UTF-16. Asked before
  // the first Decode; UTF-8 is then decoded a character at a time.
  void KeepSources() { keepSources_ = true; }
  // For each byte of the text Decode or Finish last returned, where the
  // character it comes from starts in the text's bytes (for a character
  // composed of several, where the first starts); none unless asked for and
  // the encoding read keeps it.
  const std::vector<std::uint64_t>* Sources() const { return keepSources_ && sourcesKept_ ? &sources_ : nullptr; }

  // Whether the text is read from another encoding than Windows-1251 (so that
  // its report is written in UTF-8). Known once Decode has returned text.
  bool Decoded() const;
  // The encoding read: Cp1251, Utf8, Utf16LE, Utf16BE or Iconv with its
  // name; Auto until known.
  TextEncoding Encoding() const { return {kind_, kind_ == TextEncoding::Iconv ? requested_.iconvName : ""}; }
  // Where the first malformed sequence of the text's bytes lies, if any has
  // been met: a broken sequence of UTF-8, a byte iconv cannot read. Each
  // stands in the text as '?'.
  std::optional<std::uint64_t> FirstMalformed() const;

  class Converter;  // one encoding's conversion

 private:
  void Decide(TextEncoding::Kind kind);
  // The byte order of UTF-16 asked for without one, once the start gathered
  // so far (`complete`: the whole text) shows it.
  std::optional<TextEncoding::Kind> Utf16Order(bool complete) const;
  std::string_view ConvertUndecided(bool last);
  std::string_view Convert(std::string_view piece, bool last);
  // The text returned is the bytes from `at` on as they are.
  void SameBytes(std::uint64_t at, std::size_t n);

  TextEncoding requested_;
  TextEncoding::Kind kind_ = TextEncoding::Auto;
  std::unique_ptr<EncodingGuess> guess_;
  std::string undecided_;  // the bytes an automatic choice has not yet decided
  std::uint64_t converted_ = 0;  // the text's bytes handed on so far
  std::unique_ptr<Converter> converter_;
  std::string out_;
  bool keepSources_ = false;
  bool sourcesKept_ = true;
  std::vector<std::uint64_t> sources_;
};

// A whole text decoded at once.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);
