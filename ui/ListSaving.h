// What Save writes: the format the file's name asks for, the name offered in
// the dialog, and the list itself (every row, or only the rows found).
#pragma once

#include <QString>

#include "count/contextformats.h"
#include "count/formats.h"
#include "count/report.h"

class FileColumns;
class ReportModel;
struct CountedSource;

// The format a file's extension names (.txt the report, .tsv, .csv, .json,
// in any case); `chosen`, the dialog's file type, for a name without one.
ListFormat FormatNamedBy(const QString& fileName, ListFormat chosen);

// The same for a concordance's lines: .txt aligned on the word, .tsv.
ContextFormat ContextsFormatNamedBy(const QString& fileName, ContextFormat chosen);

// The name Save offers: beside the text counted, "<its name>-words" with the
// format's extension (clipboard-words for a paste, in the folder saved to
// last, else the home folder).
QString SuggestedListName(const CountedSource& text, const QString& lastSaveName, ListFormat format);

// The rows the list shows now (those found, when a find is active), as a
// report of their own in the list's own order (not a header's): the words,
// their forms, and the summary's figures.
CountReport ShownRowsReport(const ReportModel& model, ReportEncoding encoding, std::uint64_t totalWords);

// What Save writes in `format`: the report file as today's list, or the
// counter's TSV, CSV or JSON, with «files» and a column a file when several
// files were counted (as `tallyvane-count --per-file` writes them).
std::string SavedListBytes(CountReport report, ListFormat format, ReportEncoding encoding,
                           const FileColumns& columns);
