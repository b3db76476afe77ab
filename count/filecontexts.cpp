#include "count/filecontexts.h"

void FindContextsInFiles(const std::vector<SearchedFile>& files, const FileReader& read, const SoughtWords& sought,
                         const CountOptions& options, std::size_t width, const std::shared_ptr<OpenFiles>& open,
                         const ContextSink& sink, const std::function<void(const FileError&)>& unreadable) {
  for (std::size_t f = 0; f < files.size(); ++f) {
    const auto file = static_cast<std::uint32_t>(f);
    try {
      // Opened before it is searched, so that a change after the search is told of.
      std::shared_ptr<const ContextBytes> again;
      try {
        again = std::make_shared<FileBytes>(files[f].path, open);
      } catch (const FileError&) {
        // Not to be read again: its lines keep their bytes. Why it cannot be read at all, the search tells.
      }
      FindContexts(read(files[f]), sought, options, width, [&](ContextLines&& lines) {
        lines.OfFile(file, again);
        sink(std::move(lines));
      });
    } catch (const FileError& error) {
      unreadable(error);
    }
  }
}
