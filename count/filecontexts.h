// A concordance of several files searched in turn, as the window keeps it:
// each batch of lines knows its file and is cut from the file read again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "count/concordance.h"
#include "count/contextbytes.h"
#include "count/textio.h"

// A file searched, in the encoding its count read it in (Auto: as its
// bytes show, told again for each file).
struct SearchedFile {
  std::string path;
  TextEncoding encoding;
};

// What reads a file's text: WrittenInputText, or one that follows a progress.
using FileReader = std::function<WrittenText(const SearchedFile& file)>;

// Finds the sought words in `files`, one after another: a context never runs
// from one file into the next. Each batch handed to `sink` is of one file
// (ContextLines::OfFile names it by its place in `files`) and is cut from
// the file read again, which is opened as it is searched and shares the
// descriptors of `open`; a file that cannot be read again (a FIFO) keeps
// its lines' bytes. A file that cannot be read is handed to `unreadable`
// and the others are searched all the same.
void FindContextsInFiles(const std::vector<SearchedFile>& files, const FileReader& read, const SoughtWords& sought,
                         const CountOptions& options, std::size_t width, const std::shared_ptr<OpenFiles>& open,
                         const ContextSink& sink, const std::function<void(const FileError&)>& unreadable);
