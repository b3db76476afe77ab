// --context: each place the words occur, written as the files are read.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "count/concordance.h"
#include "count/contextformats.h"
#include "count/textio.h"

struct ContextRequest {
  SoughtWords sought;
  ContextFormat format = ContextFormat::Text;
  CountOptions options;
  TextEncoding encoding;
  std::size_t width = 40;
  std::vector<std::string> inputs;    // each read in turn, named in the lines when there are several
  std::optional<std::string> output;  // none for standard output
};

// What the caller is told of each file as it is read: what reading found, or
// the error that stopped it.
struct ContextNotes {
  std::function<void(const TextRead&)> read;
  std::function<void(const FileError&)> unreadable;
};

// Writes the lines of each occurrence as they are found, to standard output
// or into -o FILE, which holds them once all are written. A file that cannot
// be read is told of and the others are read all the same. Returns the exit
// status, as grep's: 0 when a word was found, 1 when none was, 2 when a file
// could not be read. Throws OutputError when the lines cannot be written.
int PrintContexts(const ContextRequest& request, const ContextNotes& notes);
