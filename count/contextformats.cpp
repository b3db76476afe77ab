/*
 * Lays out found lines for output. Each line's contexts are taken in their written UTF-8 form
 * through a ContextReader. ContextWriter joins a batch into one string for its sink and remembers
 * across batches whether JSON's array has been opened, so that Finish can close it.
 */
#include "count/contextformats.h"

#include <algorithm>
#include <utility>

#include "count/formats.h"
#include "count/writtencontext.h"

namespace {

// The left context, the word and the right context, `between` each two, and LF.
void AppendLeftWordRight(std::string& out, const ContextLines::Texts& texts, std::string_view between) {
  out.append(texts.left).append(between);
  out.append(texts.word).append(between);
  out.append(texts.right);
  out += '\n';
}

}  // namespace

void AppendContextLine(std::string& out, const ContextLines& lines, std::size_t i, ContextFormat format,
                       std::size_t width, const std::string* file) {
  // A fresh reader reads this line alone; lines written in turn should share one reader through
  // the other overload.
  ContextReader reader = lines.Reader();
  AppendContextLine(out, lines, i, reader, format, width, file);
}

void AppendContextLine(std::string& out, const ContextLines& lines, std::size_t i, ContextReader& reader,
                       ContextFormat format, std::size_t width, const std::string* file) {
  const ContextLines::Texts texts = lines.Written(i, reader);
  const std::string line = std::to_string(lines[i].line);
  switch (format) {
    case ContextFormat::Text:
    case ContextFormat::Tsv: {
      // Text and Tsv differ only after the file and the line number: the contexts are
      // tab-separated in both.
      const char* const afterLine = format == ContextFormat::Text ? ":" : "\t";
      if (file) out.append(*file).append(afterLine);
      out.append(line).append(afterLine);
      AppendLeftWordRight(out, texts, "\t");
      return;
    }
    case ContextFormat::Json:
      out += "{";
      if (file) {
        out += "\"file\": ";
        AppendJsonString(out, *file);
        out += ", ";
      }
      out.append("\"line\": ").append(line).append(", \"left\": ");
      AppendJsonString(out, texts.left);
      out += ", \"word\": ";
      AppendJsonString(out, texts.word);
      out += ", \"right\": ";
      AppendJsonString(out, texts.right);
      out += "}";
      return;
    case ContextFormat::Aligned: {
      // Padded by the characters of width, which marks have none of.
      constexpr std::size_t kLineDigits = 7;  // up to ten million lines in line
      if (file) out.append(*file).append("  ");
      // The line number is right-aligned in seven columns, so 42 gets five blanks; a longer number
      // gets none and pushes the row right, as a left context wider than `width` does.
      out.append(kLineDigits - std::min(kLineDigits, line.size()), ' ').append(line).append("  ");
      out.append(width - std::min(width, WrittenWidth(texts.left)), ' ');
      AppendLeftWordRight(out, texts, "  ");
      return;
    }
  }
}

ContextWriter::ContextWriter(ContextFormat format, std::size_t width, PieceSink sink)
    : format_(format), width_(width), sink_(std::move(sink)) {}

void ContextWriter::Write(const ContextLines& lines, const std::string* file) {
  out_.clear();
  ContextReader reader = lines.Reader();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // found_ outlives the batch, so only the first line ever written opens the array, and every
    // later one, in any batch, is preceded by a comma.
    if (format_ == ContextFormat::Json) out_ += found_ ? ",\n" : "[\n";
    AppendContextLine(out_, lines, i, reader, format_, width_, file);
    found_ = true;
  }
  if (!out_.empty()) sink_(out_);
}

void ContextWriter::Finish() {
  // Called after the last Write; an array with no lines is written as []. Other formats end with
  // their last line.
  if (format_ == ContextFormat::Json) sink_(found_ ? "\n]\n" : "[]\n");
}
