// A concordance's lines: each occurrence kept as its place (its line, where
// the word is as the count reads the text, where its contexts lie in the
// text's bytes), its contexts cut from those bytes when they are asked for.
// Lines of several files searched in turn keep, for each file's run of
// lines, the file's number, its bytes and its encoding, not a name a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "count/contextbytes.h"
#include "encoding/decode.h"

// A line break in a context: one character for CR LF, a lone CR or a lone
// LF, written out as ↵.
inline constexpr char kBreakInContext = '\n';

// The occurrences found, in the order found. Their contexts come in two
// forms: as the count reads the text, in Windows-1251 (in its own case) but
// that each line break is kBreakInContext and a tab or other control
// character a blank; and as the text writes them, in UTF-8, each line break
// as ↵.
class ContextLines {
 public:
  struct Place {
    std::uint64_t line = 0;     // 1 for the first; CR LF, a lone CR and a lone LF each end one
    std::uint64_t at = 0;       // the word's first byte in the text as read
    std::uint32_t sought = 0;   // which of the words sought it is
    std::uint32_t file = 0;     // which of the files searched in turn it is in, 0 the first
  };
  // Where an occurrence lies in the bytes it is cut from: its left context
  // from `from`, the word, its right context, each of so many bytes.
  struct Cut {
    std::uint64_t from = 0;
    std::size_t left = 0, word = 0, right = 0;
  };
  // A line's left context, word and right context.
  struct Texts {
    std::string left, word, right;
  };
  // Lines never tell more words sought apart than this.
  static constexpr std::uint32_t kMostSought = 1u << 24;
  // A context of more bytes (a run of thousands of marks) is cut short.
  static constexpr std::size_t kMostContextBytes = 0xFFFF;

  std::size_t size() const { return places_.size(); }
  bool empty() const { return places_.empty(); }
  Place operator[](std::size_t i) const;
  // Each is cut from the bytes on its own; Read and Written cut a line's
  // three at once, through a reader that reads the lines in turn cheaply.
  std::string Left(std::size_t i) const { return Read(i).left; }
  std::string Word(std::size_t i) const { return Read(i).word; }
  std::string Right(std::size_t i) const { return Read(i).right; }
  std::string WrittenLeft(std::size_t i) const { return Written(i).left; }
  std::string WrittenWord(std::size_t i) const { return Written(i).word; }
  std::string WrittenRight(std::size_t i) const { return Written(i).right; }
  Texts Read(std::size_t i) const;
  Texts Read(std::size_t i, ContextReader& reader) const;
  Texts Written(std::size_t i) const;
  Texts Written(std::size_t i, ContextReader& reader) const;
  // The bytes of a line's word, as many as its characters or more.
  std::size_t WordBytes(std::size_t i) const { return places_[i].word(); }
  // A reader of the bytes the lines are cut from.
  ContextReader Reader() const { return ContextReader(runs_.front().bytes.get()); }

  // A line whose contexts and word are given as read; they are written as
  // their Windows-1251 characters are, in UTF-8.
  void Add(const Place& place, std::string_view left, std::string_view word, std::string_view right);
  // A line cut from the bytes CutFrom gives. Throws std::length_error past
  // a terabyte of text.
  void Add(const Place& place, const Cut& cut);
  // The bytes the lines of the last file (those Add cuts) are cut from, in
  // `encoding`, their contexts of `width` characters (none: as the lines
  // appended have).
  void CutFrom(std::shared_ptr<const ContextBytes> bytes, TextEncoding encoding, std::size_t width = 0);
  // The same, the bytes held by the lines themselves.
  void CutFrom(std::shared_ptr<HeldBytes> bytes, TextEncoding encoding, std::size_t width);
  // The lines are of file number `file`; with `bytes` (the file read
  // again), those not given as read are cut from them, and the bytes they
  // hold are let go.
  void OfFile(std::uint32_t file, std::shared_ptr<const ContextBytes> bytes = nullptr);
  // Appends the lines of `more`, found after these in the same text or in a
  // file searched after it. Their bytes are taken over where these hold
  // their own; where these are cut from the same file read again, theirs
  // are let go. Another file's lines are cut as they were.
  void Append(ContextLines&& more);
  void Clear();

 private:
  // 24 bytes a line: places within a terabyte, a word of at most 64 KiB
  // (a longer one is cut short).
  struct Stored {
    std::uint64_t at : 40;  // Place::at
    std::uint64_t sought : 24;
    std::uint64_t from : 40;  // Cut::from
    std::uint64_t left : 16;
    std::uint64_t wordLow : 8;
    std::uint64_t line : 40;
    std::uint64_t right : 16;
    std::uint64_t wordHigh : 8;

    std::size_t word() const { return static_cast<std::size_t>(wordHigh << 8 | wordLow); }
  };
  static_assert(sizeof(Stored) == 24, "ten million lines in 240 MB");
  // Lines one after another cut alike: of one file, from the same bytes.
  struct Run {
    std::size_t first = 0;  // its first line
    std::uint32_t file = 0;
    std::shared_ptr<const ContextBytes> bytes;
    std::shared_ptr<HeldBytes> held;  // bytes, when the lines hold their own
    TextEncoding encoding;
    std::size_t width = 0;
    bool given = false;  // the bytes are contexts as read, not a text's bytes
  };
  const Run& RunOf(std::size_t i) const;
  std::string_view Bytes(std::size_t i, const Run& run, ContextReader& reader) const;
  // Run `more` of `from`, holding its lines [begin, end), appended.
  void AppendRun(Run more, const ContextLines& from, std::size_t begin, std::size_t end);

  // A deque, not a vector: its blocks never need twice the room to grow.
  std::deque<Stored> places_;
  // Never empty: lines added go into the last, which may have none yet.
  std::vector<Run> runs_ = std::vector<Run>(1);
};

// Up to `width` characters of context as read, ending at `end` of `text`,
// read backwards; `text` must reach far enough back, or start where the text
// does. Returns where they start in `text`.
std::size_t ReadLeftContext(std::string& left, std::string_view text, std::size_t end, std::size_t width);
// Up to `width` characters of context from `start` of `text` on. Returns
// where they end in it.
std::size_t ReadRightContext(std::string& right, std::string_view text, std::size_t start, std::size_t width);

// A context as UTF-8, each line break as ↵.
std::string ContextUtf8(std::string_view context);
void AppendContextUtf8(std::string& out, std::string_view context);
