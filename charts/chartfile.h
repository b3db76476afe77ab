// A chart written as a file: SVG, its words as text, or PNG.
#pragma once

#include <QByteArray>
#include <optional>
#include <string>

#include "charts/chart.h"

enum class ChartFormat { Svg, Png };

// The format a file's name asks for by its extension (.svg, .png, in any
// case); none for any other.
std::optional<ChartFormat> ChartFormatOf(const std::string& path);

// The file's bytes. `scale` multiplies a PNG's pixels (2 for a screen at
// twice the density); an SVG has no pixels to multiply.
QByteArray ChartBytes(const Chart& chart, ChartFormat format, const QFont& font, double scale = 1);

// Writes the chart into `path` by the safe file replacement: a failed write
// leaves the old file whole. Throws FileError, "Cannot create file" or
// "Cannot write file" with the system's reason.
void WriteChartFile(const std::string& path, const Chart& chart, const QFont& font);
