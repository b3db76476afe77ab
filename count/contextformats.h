// Occurrences written out: for a shell, for other programs, and as a
// concordance is read, aligned on the word; always in UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "count/concordance.h"

enum class ContextFormat {
  Text,     // "line:left<TAB>word<TAB>right", after "file:" when a file is named
  Tsv,      // "line<TAB>left<TAB>word<TAB>right", after "file<TAB>" when a file is named
  Json,     // {"file": ..., "line": N, "left": "...", "word": "...", "right": "..."}, one a line, comma-separated
  Aligned,  // the file when named, the line number, the left context right-aligned to `width`, the word, the right context
};

// Appends line i of `lines`, ended by LF (JSON's by nothing: the caller
// joins them). `file`: the file's name, when lines of several files are written.
void AppendContextLine(std::string& out, const ContextLines& lines, std::size_t i, ContextFormat format,
                       std::size_t width, const std::string* file = nullptr);
// The same, its texts cut through `reader`, for lines written one after another.
void AppendContextLine(std::string& out, const ContextLines& lines, std::size_t i, ContextReader& reader,
                       ContextFormat format, std::size_t width, const std::string* file = nullptr);

// Lines found, written batch by batch as they come to `sink`, which takes
// each batch's bytes: nothing is held but the batch being written. JSON's
// lines are an array, ended by Finish.
class ContextWriter {
 public:
  ContextWriter(ContextFormat format, std::size_t width, PieceSink sink);

  // `file`: the lines' file's name, when lines of several files are written.
  void Write(const ContextLines& lines, const std::string* file = nullptr);
  void Finish();
  // Whether any line has been written.
  bool Found() const { return found_; }

 private:
  ContextFormat format_;
  std::size_t width_;
  PieceSink sink_;
  bool found_ = false;
  std::string out_;  // the batch being written
};
