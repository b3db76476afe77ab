/*
 * Sends a --chart run from the counter to the separate chart program by replacing the counter's
 * process with it, and in the chart program's own build returns at once so the chart is drawn
 * there.
 */
#include "cli/chartprogram.h"

#include <filesystem>

#include "platform/syscalls.h"

std::optional<std::string> HandOverToChartProgram(const std::vector<std::string>& typed) {
#ifdef TALLYVANE_CHARTS
  (void)typed;
  return std::nullopt;
#else
  std::error_code error;
  // The counter's folder comes from /proc/self/exe, so the chart program is looked for next to the
  // running binary, wherever it was started from.
  const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  std::filesystem::path program;
  // The counter's own folder is tried before the installed one, and the first folder that holds
  // the program is used.
  for (const std::filesystem::path& place : {folder, folder / TALLYVANE_CHARTS_FROM_BIN}) {
    if (std::filesystem::exists(place / kChartProgram, error)) {
      program = place / kChartProgram;
      break;
    }
  }
  if (program.empty()) return std::string("charts need ") + kChartProgram + ", which is not installed";
  const std::error_code failed = ReplaceProcess(program.string(), typed);
  // ReplaceProcess coming back at all means the program did not start, so its error is always
  // turned into the message returned.
  return "cannot run " + program.string() + ": " + failed.message();
#endif
}
