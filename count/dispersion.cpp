/*
 * Builds dispersion strips by running the concordance search with no context width and keeping
 * only each line's place and line number. Meanwhile the text's length is summed from the pieces
 * passing through to the search.
 */
#include "count/dispersion.h"

#include <utility>

DispersionStrip DispersionOf(std::string name, const Text& text, const SoughtWords& sought,
                             const CountOptions& options) {
  DispersionStrip strip{std::move(name), 0, {}};
  const Text measured = [&](const PieceSink& sink) {
    // Each piece is counted as it is handed on, so the text is read only once.
    return text([&](std::string_view piece) {
      strip.length += piece.size();
      sink(piece);
    });
  };
  // No context is needed, only the places.
  FindContexts(measured, sought, options, 0, [&](ContextLines&& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) strip.occurrences.push_back({lines[i].at, lines[i].line});
  });
  return strip;
}

std::vector<DispersionStrip> FindDispersion(const std::vector<std::string>& files, TextEncoding encoding,
                                            const SoughtWords& sought, const CountOptions& options,
                                            const std::function<void(const FileError&)>& unreadable) {
  std::vector<DispersionStrip> strips;
  for (const std::string& file : files) {
    try {
      strips.push_back(DispersionOf(file, InputText(file, encoding), sought, options));
    } catch (const FileError& error) {
      // Only a FileError leaves the file out and lets the rest be searched; other exceptions
      // propagate.
      unreadable(error);
    }
  }
  return strips;
}
