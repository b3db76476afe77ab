// Several files counted together: the list's columns after the word and its
// count, «Файлов» (in how many files a word occurs) and one a file, its
// header the file's name as the counter names it. Each cell is made when
// the list asks for it, from the counts that are not zero: a thousand files
// take no room by words × files.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "count/filetallies.h"

class FileColumns {
 public:
  FileColumns() = default;  // one text: no columns
  FileColumns(std::shared_ptr<const PerFileCounts> counts, std::shared_ptr<const std::vector<std::string>> names);

  bool empty() const { return !counts_; }
  // «Файлов» and a column a file; none for one text.
  int size() const { return counts_ ? 1 + static_cast<int>(counts_->Files()) : 0; }
  const PerFileCounts& Counts() const { return *counts_; }
  // The files' names in UTF-8, relative to the folder given.
  const std::vector<std::string>& Names() const { return *names_; }

  // Column 0 is «Файлов», column 1 + f file f.
  QString Header(int column) const;
  // The file's name whole and its total of words.
  QString HeaderTip(int column) const;
  std::uint64_t Value(int column, std::string_view word, const FormCounts* forms) const;

  // The same files' counts for the words of a list under `options` (its
  // language and е/ё), the names shared.
  FileColumns Relisted(const CountOptions& options) const;

 private:
  std::shared_ptr<const PerFileCounts> counts_;
  std::shared_ptr<const std::vector<std::string>> names_;
};
