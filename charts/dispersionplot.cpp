// Where a word occurs: a strip per text, from its start to its end, with a
// tick at each occurrence.
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "charts/chartparts.h"

namespace {

// Where the strips lie in a chart drawn in `area`.
struct StripsLayout {
  QRectF names;  // the column of the texts' names
  double left = 0, right = 0;  // the strips' ends
  double top = 0, row = 0;     // the first strip's row, and each row's height
  double countsLeft = 0;       // the column of the occurrences' counts
};

// Paint and DispersionTickAt both use this layout, so clicks are tested against the same geometry
// that was drawn. The title height repeats PaintTitle's two bold lines.
StripsLayout LayoutOf(const DispersionChart& chart, const QRectF& area, const QFont& font) {
  const QFontMetricsF metrics(font);
  const double line = metrics.height();
  QFont bold = font;
  bold.setBold(true);
  const double titleHeight = QFontMetricsF(bold).height() * 2;
  double namesWidth = 0, countsWidth = 0;
  for (const DispersionStrip& strip : chart.strips) {
    namesWidth = std::max(namesWidth, metrics.horizontalAdvance(QString::fromStdString(strip.name)));
    countsWidth = std::max(countsWidth, metrics.horizontalAdvance(CountText(strip.occurrences.size())));
  }
  // A long name is cut in its middle rather than leave the strips no room.
  namesWidth = std::min(namesWidth, area.width() / 3);
  StripsLayout layout;
  layout.names = QRectF(area.left() + line, area.top() + titleHeight, namesWidth, 0);
  // Strips begin one line after the names column and stop 1.5 lines plus the counts column short
  // of the right edge. The counts start half a line after the strips end.
  layout.left = layout.names.right() + line;
  layout.right = area.right() - line * 1.5 - countsWidth;
  layout.countsLeft = layout.right + line * 0.5;
  layout.top = area.top() + titleHeight;
  const double rows = static_cast<double>(std::max<std::size_t>(chart.strips.size(), 1));
  // Rows are 2.2 lines high unless the strips must shrink to fit. Three lines are kept below for
  // the axis labels, and at least one line's height is shared out. Example: with an area 300 high,
  // a line of 15 and a title of 30, 225 is left; 20 strips get 11.25 each, under the usual 33.
  layout.row = std::min(line * kStripRow, std::max(area.height() - titleHeight - line * 3, line) / rows);
  return layout;
}

// The tick's position is its offset over the strip's length, clamped to 0..1 so an offset past the
// length stays on the strip; a zero length puts every tick at the left end. Example: offset 250 of
// 1000, with the strip from 100 to 500, gives x = 200.
double TickX(const StripsLayout& layout, const DispersionStrip& strip, std::size_t i) {
  const double share = strip.length == 0 ? 0
                                         : static_cast<double>(strip.occurrences[i].at) / static_cast<double>(strip.length);
  return layout.left + (layout.right - layout.left) * std::clamp(share, 0.0, 1.0);
}

}  // namespace

void Paint(QPainter& painter, const QRectF& area, const DispersionChart& chart, const QFont& font) {
  const QFontMetricsF metrics(font);
  const double line = metrics.height();
  PaintTitle(painter, area, QStringLiteral("Где в тексте: %1").arg(chart.word), font);
  // With no strips, only the title is drawn.
  if (chart.strips.empty()) return;
  const StripsLayout layout = LayoutOf(chart, area, font);
  for (std::size_t s = 0; s < chart.strips.size(); ++s) {
    const DispersionStrip& strip = chart.strips[s];
    const double top = layout.top + layout.row * static_cast<double>(s);
    const QRectF band(layout.left, top + layout.row * 0.15, layout.right - layout.left, layout.row * 0.7);
    painter.setPen(kInk);
    const QString name = metrics.elidedText(QString::fromStdString(strip.name), Qt::ElideMiddle, layout.names.width());
    painter.drawText(QRectF(layout.names.left(), top, layout.names.width(), layout.row),
                     Qt::AlignRight | Qt::AlignVCenter, name);
    painter.drawText(QRectF(layout.countsLeft, top, area.right() - layout.countsLeft, layout.row),
                     Qt::AlignLeft | Qt::AlignVCenter, CountText(strip.occurrences.size()));
    // The band is filled before the ticks are drawn, so the ticks appear on top of it.
    painter.fillRect(band, QColor(0xf2, 0xf2, 0xf2));
    painter.setPen(QPen(kGrid, 1));
    painter.drawRect(band);
    painter.setPen(QPen(kBar, 1));
    for (std::size_t i = 0; i < strip.occurrences.size(); ++i) {
      const double x = TickX(layout, strip, i);
      painter.drawLine(QPointF(x, band.top()), QPointF(x, band.bottom()));
    }
  }
  // The start and end labels sit a third of a line below the last strip.
  const double under = layout.top + layout.row * static_cast<double>(chart.strips.size()) + line * 0.3;
  painter.setPen(kInk);
  const QRectF axis(layout.left, under, layout.right - layout.left, line);
  painter.drawText(axis, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("начало текста"));
  painter.drawText(axis, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("конец"));
}

std::optional<TickHit> DispersionTickAt(const DispersionChart& chart, const QRectF& area, const QFont& font,
                                        QPointF point) {
  if (chart.strips.empty()) return std::nullopt;
  const StripsLayout layout = LayoutOf(chart, area, font);
  // The row comes from the vertical position alone. Points above the first strip or below the last
  // return no hit.
  const double row = std::floor((point.y() - layout.top) / layout.row);
  if (row < 0 || row >= static_cast<double>(chart.strips.size())) return std::nullopt;
  const auto s = static_cast<std::size_t>(row);
  const DispersionStrip& strip = chart.strips[s];
  std::optional<TickHit> nearest;
  // Each closer tick narrows the distance, so the nearest tick within 4 pixels wins. Because the
  // test is <=, a later tick at an equal distance replaces an earlier one.
  double distance = 4;  // pixels either side that still hit a tick
  for (std::size_t i = 0; i < strip.occurrences.size(); ++i) {
    const double away = std::abs(TickX(layout, strip, i) - point.x());
    if (away <= distance) {
      distance = away;
      nearest = TickHit{s, i};
    }
  }
  return nearest;
}
