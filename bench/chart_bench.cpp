// Zipf's curve of two million words: the time to rank their counts and fit
// the line (the window does it off its thread), to draw the curve as the
// program does (a column of the picture's half-pixels drawn once, however
// many words fall in it) and, beside it, every word's point joined in one
// polyline, the way a plotting widget would be handed them; then the SVG's
// time and size. The counts are Zipf's own, C / rank, most of them 1.
//   chart_bench [WORDS] [RUNS]
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "charts/chart.h"
#include "charts/chartfile.h"

namespace {

template <typename Work>
double MedianMs(int runs, Work work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    work();
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const std::size_t words = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2'000'000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  // Counts in the list's own order: shuffled, as a list by first appearance has them.
  std::vector<std::uint64_t> listed(words);
  for (std::size_t r = 0; r < words; ++r) listed[r] = std::max<std::uint64_t>(1, 1'000'000 / (r + 1));
  std::shuffle(listed.begin(), listed.end(), std::mt19937_64(44));

  ZipfChart zipf;
  const double rankMs = MedianMs(runs, [&] {
    zipf.counts = listed;
    std::sort(zipf.counts.begin(), zipf.counts.end(), std::greater<>());
    zipf.fit = FitZipf(zipf.counts);
  });
  const Chart chart = zipf;
  const QFont font = ChartFont();
  const QSize size = ChartSize(chart, font);
  QImage image(size, QImage::Format_RGB32);
  const double drawMs = MedianMs(runs, [&] {
    QPainter painter(&image);
    PaintChart(painter, QRectF(QPointF(0, 0), size), chart, font);
  });
  // The peer: every word's point in one polyline, on the same axes' scale.
  const double allPointsMs = MedianMs(runs, [&] {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF points;
    points.reserve(static_cast<qsizetype>(words));
    const double decadesX = std::ceil(std::log10(static_cast<double>(words)));
    const double decadesY = std::ceil(std::log10(static_cast<double>(zipf.counts.front())));
    for (std::size_t i = 0; i < words; ++i) {
      points << QPointF(60 + 640 * std::log10(static_cast<double>(i + 1)) / decadesX,
                        440 - 400 * std::log10(static_cast<double>(zipf.counts[i])) / decadesY);
    }
    painter.drawPolyline(points);
  });
  QByteArray svg;
  const double svgMs = MedianMs(runs, [&] { svg = ChartBytes(chart, ChartFormat::Svg, font); });
  std::printf("Zipf's curve of %zu words (median of %d runs):\n", words, runs);
  std::printf("  ranked and fitted:                 %8.1f ms (slope %.3f)\n", rankMs, zipf.fit ? zipf.fit->slope : 0.0);
  std::printf("  drawn, a column once:              %8.1f ms\n", drawMs);
  std::printf("  peer: every point in one polyline: %8.1f ms\n", allPointsMs);
  std::printf("  written as SVG:                    %8.1f ms, %lld KiB\n", svgMs, static_cast<long long>(svg.size() / 1024));
  return 0;
}
