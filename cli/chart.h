// --chart: the list, or the places of a word, drawn into -o FILE as SVG or
// PNG instead of written as text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "count/dispersion.h"
#include "count/report.h"

enum class ChartKind { Top, Zipf, Dispersion };

// top, zipf or dispersion, in any case.
std::optional<ChartKind> ChartKindNamed(const std::string& name);

// What is wrong with a --chart run's other options, if anything: the file
// it is written to (-o, named .svg or .png) and, for a dispersion, the one
// word whose places it shows.
std::optional<std::string> ChartUsageProblem(ChartKind kind, const std::optional<std::string>& output,
                                             std::size_t contextWords);

// The first words drawn by --chart=top when --top does not say.
inline constexpr std::size_t kChartTopWords = 20;

// Draws the list (its first `top` words as bars, or all of them as Zipf's
// curve) into `path`, with no window system: Qt's offscreen platform gives
// the fonts. Throws FileError when the file cannot be written.
void WriteListChart(ChartKind kind, const std::string& path, const ListedWords& words, std::size_t top, bool byCount);

// Draws where `word` (as typed) occurs in each strip into `path`.
void WriteDispersionChart(const std::string& path, const std::string& word, std::vector<DispersionStrip> strips);
