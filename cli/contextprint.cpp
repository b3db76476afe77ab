/*
 * Searches each input in turn for the sought words and passes every occurrence at once to one
 * ContextWriter, which writes to standard output or -o FILE. The caller's ContextNotes hear of
 * each file's read, or of why it could not be read.
 */
#include "cli/contextprint.h"

#include "cli/output.h"

int PrintContexts(const ContextRequest& request, const ContextNotes& notes) {
  Output output(request.output);
  ContextWriter writer(request.format, request.width, [&](std::string_view bytes) { output.Write(bytes); });
  bool unreadable = false;
  for (const std::string& file : request.inputs) {
    // The lines name their file only when there is more than one input.
    const std::string* named = request.inputs.size() > 1 ? &file : nullptr;
    try {
      const TextRead read = FindContexts(WrittenInputText(file, request.encoding), request.sought, request.options,
                                         request.width, [&](ContextLines&& lines) { writer.Write(lines, named); });
      notes.read(read);
    } catch (const OutputError&) {
      throw;
    } catch (const FileError& error) {
      notes.unreadable(error);
      unreadable = true;
    }
  }
  writer.Finish();
  output.Close();
  // A file that could not be read gives 2 even when words were found in the others.
  if (unreadable) return 2;
  return writer.Found() ? 0 : 1;
}
