/*
 * Sorts a list's counts into rank order and fits log10 count against log10 rank by ordinary least
 * squares, summing x, y, x² and xy in one pass.
 */
#include "count/rankfrequency.h"

#include <algorithm>
#include <cmath>
#include <functional>

std::vector<std::uint64_t> CountsByRank(const ListedWords& words) {
  std::vector<std::uint64_t> counts(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) counts[i] = words.Count(i);
  std::sort(counts.begin(), counts.end(), std::greater<>());
  return counts;
}

double ZipfLine::CountAt(double rank) const { return std::pow(10.0, intercept + slope * std::log10(rank)); }

std::optional<ZipfLine> FitZipf(std::span<const std::uint64_t> countsByRank) {
  const std::size_t n = countsByRank.size();
  if (n < 2) return std::nullopt;
  // Most words share their count with many others: each run of equal counts
  // takes one logarithm of its count, each rank one of its own.
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  // Example: counts 5, 2, 2 give one run for 5 at rank 1 and one for 2 at ranks 2 and 3. For the
  // second run, y = log10 2 is taken once and weighted by 2, and xy uses log10 2 + log10 3.
  for (std::size_t run = 0; run < n;) {
    const std::uint64_t count = countsByRank[run];
    const double y = std::log10(static_cast<double>(count));
    double runX = 0;
    std::size_t end = run;
    for (; end < n && countsByRank[end] == count; ++end) {
      const double x = std::log10(static_cast<double>(end + 1));
      runX += x;
      sxx += x * x;
    }
    sx += runX;
    sy += y * static_cast<double>(end - run);
    sxy += y * runX;
    run = end;
  }
  const double size = static_cast<double>(n);
  // With n of at least 2 the ranks differ, so n·Σx² − (Σx)² is positive.
  const double slope = (size * sxy - sx * sy) / (size * sxx - sx * sx);
  return ZipfLine{slope, (sy - slope * sx) / size};
}
