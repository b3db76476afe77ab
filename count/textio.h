// Reading a run's text from a file and writing report files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "count/options.h"
#include "count/progress.h"
#include "count/counted.h"
#include "count/partcount.h"
#include "count/report.h"
#include "encoding/decode.h"
#include "platform/filewrite.h"

// A failure the user can cause with a file: what could not be done
// ("Cannot open file"), the file's name as the user gave it, and the system's
// word on it ("No such file or directory"), which may be empty. The message
// is all three: "Cannot open file book.txt: No such file or directory".
class FileError : public std::runtime_error {
 public:
  FileError(std::string action, std::string path, std::string reason)
      : std::runtime_error(Joined(action, path, reason)),
        action_(std::move(action)),
        path_(std::move(path)),
        reason_(std::move(reason)) {}
  FileError(std::string action, std::string path, const std::system_error& error)
      : FileError(std::move(action), std::move(path), error.code().message()) {}

  const std::string& Action() const { return action_; }
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }
  // The message with the name as `shown` gives it (quoted for a shell, say).
  template <typename Show>
  std::string Message(Show shown) const {
    return Joined(action_, shown(path_), reason_);
  }

 private:
  static std::string Joined(const std::string& action, const std::string& path, const std::string& reason) {
    return action + " " + path + (reason.empty() ? "" : ": " + reason);
  }

  std::string action_, path_, reason_;
};

using PieceSink = std::function<void(std::string_view)>;

// A run's text, handed over piece by piece as Windows-1251; a word may run
// across pieces. Returns what the reading found.
using Text = std::function<TextRead(const PieceSink&)>;

// A file's text: its characters up to the first NUL, in the encoding that its
// start shows (`encoding` Auto) or the one given. The text proper has CR LF
// after every line, but line breaks of any kind are separators for the tally,
// so the characters count exactly as the text does, and are empty exactly when
// it is. A regular file is read up to the size it had when opened; a pipe,
// FIFO, character device or a file whose size reads as 0 (/proc/version) is
// read as a stream to its end. Throws FileError: "Cannot open file <name>",
// "Cannot read file <name>", with the system's reason; CountCancelled when
// `progress` asks to stop. `progress`, when given, follows the reading.
Text FileText(std::string path, TextEncoding encoding = {}, CountProgress* progress = nullptr);

// Where a count's text comes from: files, read in turn as one text (a word
// never runs from one into the next; "-" is standard input), or a text held
// in memory, in Windows-1251 (the clipboard's, decoded).
struct CountSource {
  static CountSource Files(std::vector<std::string> files) { return {std::move(files), std::nullopt}; }
  static CountSource Memory(std::string text) { return {{}, std::move(text)}; }

  std::vector<std::string> files;
  std::optional<std::string> text;
};

class FolderFiles;

// How a count reads its source.
struct CountReading {
  unsigned jobs = 1;  // threads for a single file
  TextEncoding encoding = {};
  CountProgress* progress = nullptr;
  PartSizes partSizes = {};
  // Which of the files were found in a folder, to be looked at as they are
  // read and left out where they cannot be read or are no text; none: all
  // of them named.
  FolderFiles* folderFiles = nullptr;
};

// The one way into a count, for the window and the counter alike: a source's
// tally under `options`; none for an empty text. A single Windows-1251 or
// UTF-8 file is cut into chunks and tallied by `reading.jobs` threads (fewer
// when no more can be had) into one list of words, exactly as one thread
// would list them; anything else is read in turn, as TallyText reads it.
std::optional<CountedText> Tally(const CountSource& source, const CountOptions& options,
                                 const CountReading& reading = {});

// A text's tally; none for an empty text. `textSize`, when known, is the
// text's length in bytes.
std::optional<CountedText> TallyText(const Text& text, const CountOptions& options, std::uint64_t textSize = 0);

// The report of a tally, none for none.
std::optional<CountReport> ReportOf(const std::optional<CountedText>& counted, const CountOptions& options,
                                    const CountProgress* progress = nullptr);

// A file's text as FileText reads it, or standard input's for "-".
Text InputText(const std::string& file, TextEncoding encoding = {}, CountProgress* progress = nullptr);

// Files (or standard input, "-") read in turn as one text; a word never runs
// from one into the next. With `folder`, files[i] is the count's file
// `first` + i there: a folder's file that cannot be opened, fails its first
// read or whose start is no text is left out and noted there, nothing of it
// read into the text.
Text JoinedInputs(std::span<const std::string> files, const TextEncoding& encoding = {},
                  CountProgress* progress = nullptr, FolderFiles* folder = nullptr, std::size_t first = 0);

// A file found in a folder, the count's file `index`, tallied as Tally
// tallies a single file; none for an empty text and for a file left out (one
// that cannot be read, or whose start is no text), noted in
// `reading.folderFiles`.
std::optional<CountedText> TallyFolderFile(const std::string& path, std::size_t index, const CountOptions& options,
                                           const CountReading& reading);

// A Windows-1251 text held in memory.
Text MemoryText(std::string_view text);

// A piece of a text as read, with the bytes it is read from, so that the
// text can be shown as it is written.
struct WrittenPiece {
  std::string_view text;   // Windows-1251, as the count reads it
  std::string_view bytes;  // the text's next bytes as they are
  // For each byte of `text`, where its character starts among the text's
  // bytes; none where the encoding read does not tell (iconv's).
  const std::vector<std::uint64_t>* sources = nullptr;
  TextEncoding::Kind encoding = TextEncoding::Auto;  // of the bytes: Auto while they are plain ASCII or undecided
  std::string_view iconvName = {};  // for Iconv
};
using WrittenPieceSink = std::function<void(const WrittenPiece&)>;
using WrittenText = std::function<TextRead(const WrittenPieceSink&)>;

// A file's or standard input's text as InputText reads it, with its bytes.
WrittenText WrittenInputText(const std::string& file, TextEncoding encoding = {}, CountProgress* progress = nullptr);
// A text held in memory in `encoding` (the clipboard's UTF-8), handed over
// in pieces of `pieceSize` bytes, `each` told of every piece read.
WrittenText WrittenMemoryText(std::string_view bytes, TextEncoding encoding, std::size_t pieceSize = 1 << 20,
                              const std::function<void(std::size_t)>& each = {});

// A whole run: its tally's report.
std::optional<CountReport> CountText(const Text& text, const CountOptions& options,
                                     const CountProgress* progress = nullptr, std::uint64_t textSize = 0);

// The error of a file that could not be written: "Cannot create file
// <name>" or "Cannot write file <name>", with the system's reason.
FileError WriteFileError(const std::string& path, const WriteFailure& failure);

// Writes a report file: the lines, each followed by CR LF. Throws FileError:
// "Cannot create file <name>", "Cannot write file <name>", with the system's
// reason. A failed or interrupted write leaves an earlier file whole.
void WriteReportFile(const std::string& path, std::string_view fileBytes);
