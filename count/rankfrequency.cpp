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
  // Sums in long double: two million logs lose nothing that shows.
  long double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const long double x = std::log10(static_cast<long double>(i + 1));
    const long double y = std::log10(static_cast<long double>(countsByRank[i]));
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const long double spread = n * sxx - sx * sx;
  const long double slope = (n * sxy - sx * sy) / spread;
  return ZipfLine{static_cast<double>(slope), static_cast<double>((sy - slope * sx) / n)};
}
