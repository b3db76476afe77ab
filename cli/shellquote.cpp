/*
 * Quotes a name as lightly as a shell allows, in this order: bare, then single quotes, then double
 * quotes. Failing those, it joins single-quoted runs, \' for apostrophes and $'...' for control
 * characters and bytes that are not UTF-8. ShellQuoted makes one scan to learn which of these the
 * name needs, then builds the result. Utf8Length, Escaped and Escape decide and spell out each
 * byte that needs escaping.
 */
#include "cli/shellquote.h"

#include <algorithm>
#include <cstdio>

namespace {

// The ASCII bytes a shell takes as they are in a word.
bool Plain(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_-./:@%+,=").find(static_cast<char>(c)) != std::string_view::npos;
}

// The length of the UTF-8 character of more than one byte at `at`, or 0 for
// an ASCII byte or a byte that starts no valid character.
std::size_t Utf8Length(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  // The lead byte sets the length; each following byte must be a continuation of the form
  // 10xxxxxx, and a character cut off by the end of the string gives 0.
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || at + length > s.size()) return 0;
  for (std::size_t i = at + 1; i < at + length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

bool Control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The bytes of `name` a shell prints only through $'...': control
// characters and bytes that are no UTF-8.
bool Escaped(std::string_view name, std::size_t at) {
  const auto c = static_cast<unsigned char>(name[at]);
  return c < 0x80 ? Control(c) : Utf8Length(name, at) == 0;
}

std::string Escape(unsigned char c) {
  switch (c) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: {
      char octal[8];
      // A byte with no short escape is written in three octal digits, so ESC (27) becomes \033;
      // the largest, \377, fits the buffer with its terminator.
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      return octal;
    }
  }
}

std::string Between(char quote, std::string_view name) {
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted += quote;
  quoted += name;
  quoted += quote;
  return quoted;
}

}  // namespace

std::string ShellQuoted(std::string_view name) {
  // An empty name still shows as an argument.
  if (name.empty()) return "''";
  bool plain = true, escaped = false;
  for (std::size_t at = 0; at < name.size(); ++at) {
    const auto c = static_cast<unsigned char>(name[at]);
    // A well-formed multibyte character is skipped whole and leaves the name plain, so a Cyrillic
    // name of plain letters comes back unquoted; a byte that starts no character marks the name
    // for escaping.
    if (c >= 0x80) {
      const std::size_t length = Utf8Length(name, at);
      if (length == 0) escaped = true;
      at += length > 0 ? length - 1 : 0;
      continue;
    }
    plain = plain && Plain(c);
    escaped = escaped || Control(c);
  }
  if (plain && !escaped) return std::string(name);
  const bool apostrophe = name.find('\'') != std::string_view::npos;
  if (!escaped && !apostrophe) return Between('\'', name);
  // An apostrophe with none of the characters special inside double quotes: it's becomes "it's".
  if (!escaped && name.find_first_of("\"$`\\!") == std::string_view::npos) return Between('"', name);
  // Runs in single quotes, an apostrophe as \', the rest as $'...'.
  std::string quoted;
  // Whether a single-quoted run is open. Tracing a, newline, b: "'a", then the run closes before
  // "$'\n'", then "'b" and the final close give 'a'$'\n''b'.
  bool open = false;
  const auto close = [&] {
    if (open) quoted += '\'';
    open = false;
  };
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (name[at] == '\'') {
      close();
      quoted += "\\'";
    } else if (Escaped(name, at)) {
      close();
      quoted += "$'";
      for (; at < name.size() && Escaped(name, at); ++at) quoted += Escape(static_cast<unsigned char>(name[at]));
      quoted += '\'';
      // The inner loop stops on the first byte it does not escape, and the outer loop's ++at would
      // otherwise skip that byte.
      --at;
    } else {
      if (!open) quoted += '\'';
      open = true;
      quoted += name[at];
    }
  }
  close();
  return quoted;
}
