/*
 * Builds the three chart kinds from a word list, gives each a size for files and dispatches their
 * drawing. TopChartOf and MostFrequentChartOf convert the list's cp1251 words to UTF-8 beside
 * their counts. ZipfChartOf ranks the counts and fits the line. ChartSize fixes the width at 720
 * and lets bar and dispersion charts grow with their rows. PaintChart clears the area and visits
 * the variant to call the matching Paint overload.
 */
#include "charts/chart.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "charts/chartparts.h"
#include "encoding/codepage.h"

TopChart TopChartOf(const ListedWords& words, std::size_t first, bool byCount) {
  TopChart chart;
  // The number in the title is the number actually shown, clamped to the list's size: asking for
  // 20 of a 5-word list gives 5.
  const std::size_t shown = std::min(first, words.size());
  chart.title = byCount ? QStringLiteral("Самые частые слова: %1").arg(shown)
                        : QStringLiteral("Первые слова списка: %1").arg(shown);
  for (std::size_t i = 0; i < shown; ++i) {
    chart.words.push_back(QString::fromStdString(cp1251::ToUtf8(words.Word(i))));
    chart.counts.push_back(words.Count(i));
  }
  return chart;
}

TopChart MostFrequentChartOf(const ListedWords& words, std::size_t first) {
  // Sorts positions rather than words, so each entry fetches its word and count by its place in
  // the list. Only the first `shown` positions end up fully ordered, which is all the chart reads.
  std::vector<std::size_t> order(words.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const std::size_t shown = std::min(first, words.size());
  // The list's own order among equal counts.
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                    [&](std::size_t a, std::size_t b) { return words.Count(a) > words.Count(b) || (words.Count(a) == words.Count(b) && a < b); });
  TopChart chart;
  chart.title = QStringLiteral("Самые частые слова: %1").arg(shown);
  for (std::size_t i = 0; i < shown; ++i) {
    chart.words.push_back(QString::fromStdString(cp1251::ToUtf8(words.Word(order[i]))));
    chart.counts.push_back(words.Count(order[i]));
  }
  return chart;
}

ZipfChart ZipfChartOf(const ListedWords& words) {
  ZipfChart chart{CountsByRank(words), std::nullopt};
  chart.fit = FitZipf(chart.counts);
  return chart;
}

DispersionChart DispersionChartOf(const QString& word, std::vector<DispersionStrip> strips) {
  return {word, std::move(strips)};
}

QFont ChartFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(13);
  return font;
}

// Formats with two decimals in the Russian locale, then swaps the hyphen, so -1.018 becomes
// "−1,02".
QString SlopeText(double slope) {
  // A minus sign, not a hyphen, and the decimal comma.
  return QLocale(QLocale::Russian).toString(slope, 'f', 2).replace(QLatin1Char('-'), QChar(0x2212));
}

QSize ChartSize(const Chart& chart, const QFont& font) {
  const QFontMetricsF metrics(font);
  const double line = metrics.height();
  if (const auto* top = std::get_if<TopChart>(&chart)) {
    // Three lines for the title, 1.5 lines per bar and one closing line. An empty chart still gets
    // one row's height, where its empty-list message is drawn.
    const double rows = static_cast<double>(std::max<std::size_t>(top->words.size(), 1));
    return QSize(720, static_cast<int>(std::ceil(line * 3 + rows * line * kBarRow + line)));
  }
  if (const auto* dispersion = std::get_if<DispersionChart>(&chart)) {
    const double strips = static_cast<double>(std::max<std::size_t>(dispersion->strips.size(), 1));
    return QSize(720, static_cast<int>(std::ceil(line * 3 + strips * line * kStripRow + line * 3)));
  }
  // A Zipf chart is always drawn at 720 by 480.
  return QSize(720, 480);
}

void PaintChart(QPainter& painter, const QRectF& area, const Chart& chart, const QFont& font) {
  // The save and restore keep this function's font and antialiasing from leaking into the caller's
  // painter.
  painter.save();
  painter.fillRect(area, Qt::white);
  painter.setFont(font);
  painter.setRenderHint(QPainter::Antialiasing);
  std::visit([&](const auto& drawn) { Paint(painter, area, drawn, font); }, chart);
  painter.restore();
}
