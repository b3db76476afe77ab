// A file's whole count, as the counter runs it on one file: its tally's report.
#pragma once

#include <optional>
#include <string>

#include "count/textio.h"

inline std::optional<CountReport> CountFile(const std::string& path, const CountOptions& options, unsigned jobs,
                                            TextEncoding encoding = {}, CountProgress* progress = nullptr,
                                            PartSizes partSizes = {}) {
  const CountReading reading{.jobs = jobs, .encoding = std::move(encoding), .progress = progress, .partSizes = partSizes};
  return ReportOf(Tally(CountSource::Files({path}), options, reading), options, progress);
}
