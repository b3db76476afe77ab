// The pictures of a list: its first words as bars, Zipf's rank-frequency
// curve on log-log axes, and where a word occurs in each text. Drawn with
// Qt's painter, so that one drawing serves the window, PNG and SVG.
#pragma once

#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "count/dispersion.h"
#include "count/rankfrequency.h"

class QPainter;

// The first words of a list, with their counts, as horizontal bars.
struct TopChart {
  QString title;
  std::vector<QString> words;
  std::vector<std::uint64_t> counts;
};

// Every word's count against its rank, with the fitted line and its slope.
struct ZipfChart {
  std::vector<std::uint64_t> counts;  // most frequent first
  std::optional<ZipfLine> fit;
};

// A strip per text, a tick per occurrence of the word.
struct DispersionChart {
  QString word;  // the words sought, quoted: «стол»
  std::vector<DispersionStrip> strips;
};

using Chart = std::variant<TopChart, ZipfChart, DispersionChart>;

// The charts made of a list and of the places a word occurs. TopChartOf
// takes the list's first words in its order (`byCount`: ordered by count);
// MostFrequentChartOf its most frequent, whatever the order.
TopChart TopChartOf(const ListedWords& words, std::size_t first, bool byCount);
TopChart MostFrequentChartOf(const ListedWords& words, std::size_t first);
ZipfChart ZipfChartOf(const ListedWords& words);
DispersionChart DispersionChartOf(const QString& word, std::vector<DispersionStrip> strips);

// The font charts are written in: DejaVu Sans, or the nearest sans-serif,
// sized in pixels so that SVG, PNG and the window agree.
QFont ChartFont();

// The size a chart is drawn at in a file, in pixels.
QSize ChartSize(const Chart& chart, const QFont& font);

// Draws the chart filling `area`, white behind it.
void PaintChart(QPainter& painter, const QRectF& area, const Chart& chart, const QFont& font);

// The slope as written on Zipf's curve: "−1,02", as Russian writes it.
QString SlopeText(double slope);

// The occurrence drawn nearest `point` in a dispersion chart drawn in
// `area`, within a few pixels: its strip and its index there.
struct TickHit {
  std::size_t strip = 0;
  std::size_t occurrence = 0;
};
std::optional<TickHit> DispersionTickAt(const DispersionChart& chart, const QRectF& area, const QFont& font,
                                        QPointF point);
