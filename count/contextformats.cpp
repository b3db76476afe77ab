#include "count/contextformats.h"

#include <algorithm>
#include <utility>

#include "count/formats.h"
#include "count/writtencontext.h"

namespace {

// The left context, the word and the right context, `between` each two, and LF.
void AppendLeftWordRight(std::string& out, const ContextLines& lines, std::size_t i, std::string_view between) {
  out.append(lines.WrittenLeft(i)).append(between);
  out.append(lines.WrittenWord(i)).append(between);
  out.append(lines.WrittenRight(i));
  out += '\n';
}

}  // namespace

void AppendContextLine(std::string& out, const ContextLines& lines, std::size_t i, ContextFormat format,
                       std::size_t width, const std::string* file) {
  const std::string line = std::to_string(lines[i].line);
  switch (format) {
    case ContextFormat::Text:
    case ContextFormat::Tsv: {
      const char* const afterLine = format == ContextFormat::Text ? ":" : "\t";
      if (file) out.append(*file).append(afterLine);
      out.append(line).append(afterLine);
      AppendLeftWordRight(out, lines, i, "\t");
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
      AppendJsonString(out, lines.WrittenLeft(i));
      out += ", \"word\": ";
      AppendJsonString(out, lines.WrittenWord(i));
      out += ", \"right\": ";
      AppendJsonString(out, lines.WrittenRight(i));
      out += "}";
      return;
    case ContextFormat::Aligned: {
      // Padded by the characters of width, which marks have none of.
      constexpr std::size_t kLineDigits = 7;  // up to ten million lines in line
      out.append(kLineDigits - std::min(kLineDigits, line.size()), ' ').append(line).append("  ");
      out.append(width - std::min(width, WrittenWidth(lines.WrittenLeft(i))), ' ');
      AppendLeftWordRight(out, lines, i, "  ");
      return;
    }
  }
}

ContextWriter::ContextWriter(ContextFormat format, std::size_t width, PieceSink sink)
    : format_(format), width_(width), sink_(std::move(sink)) {}

void ContextWriter::Write(const ContextLines& lines, const std::string* file) {
  out_.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (format_ == ContextFormat::Json) out_ += found_ ? ",\n" : "[\n";
    AppendContextLine(out_, lines, i, format_, width_, file);
    found_ = true;
  }
  if (!out_.empty()) sink_(out_);
}

void ContextWriter::Finish() {
  if (format_ == ContextFormat::Json) sink_(found_ ? "\n]\n" : "[]\n");
}
