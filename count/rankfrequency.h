// Zipf's law: a list's counts by rank of frequency, and the straight line
// that log count makes against log rank.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "count/report.h"

// The counts of the list's words, most frequent first: rank 1 is the first.
std::vector<std::uint64_t> CountsByRank(const ListedWords& words);

// log10(count) = intercept + slope * log10(rank), fitted by least squares
// over every word, each one point.
struct ZipfLine {
  double slope = 0;
  double intercept = 0;
  // The fitted count at `rank`.
  double CountAt(double rank) const;
};

// The line of counts in rank order; none for fewer than two words, where no
// slope can be told.
std::optional<ZipfLine> FitZipf(std::span<const std::uint64_t> countsByRank);
