// A text's tally and what reading the text found, as the readers and the
// count in parts hand them over.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "count/report.h"
#include "count/tally.h"
#include "encoding/decode.h"

// Where a file's first malformed byte lies, read in its encoding (a broken
// UTF-8 sequence, a byte iconv cannot read): it stands in the text as '?'.
struct BrokenByte {
  std::string path;  // as the user gave it; "-" for standard input
  std::uint64_t at = 0;  // from the file's first byte, 0 being the first
  bool operator==(const BrokenByte&) const = default;
};

// What reading a text found: the encoding its report is to be written in,
// the encoding it was read in (of several texts, the first decoded one),
// and each file's first broken byte.
struct TextRead {
  ReportEncoding report = ReportEncoding::Cp1251;
  TextEncoding encoding{TextEncoding::Cp1251, {}};
  std::vector<BrokenByte> broken;
};

// What several texts read as one found, told text by text: the report in
// UTF-8 if any text's is, the first encoding other than Windows-1251, and
// every broken byte.
class JoinedRead {
 public:
  void Add(TextRead read) {
    if (read.report == ReportEncoding::Utf8) joined_.report = ReportEncoding::Utf8;
    if (!decoded_ && read.encoding.kind != TextEncoding::Cp1251) {
      joined_.encoding = read.encoding;
      decoded_ = true;
    }
    std::move(read.broken.begin(), read.broken.end(), std::back_inserter(joined_.broken));
  }
  TextRead Result() && { return std::move(joined_); }

 private:
  TextRead joined_;
  bool decoded_ = false;
};

// A text's tally, with what reading it found.
struct CountedText {
  WordTally tally;
  TextRead read;
};
