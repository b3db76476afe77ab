// The first words of a list as horizontal bars, each with its count.
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <algorithm>

#include "charts/chartparts.h"

// Inserts a no-break space before every third digit, counting from the right. Moving leftwards
// keeps the lower insertion points valid. For 1234567, seven digits give points 4 then 1, so the
// result is "1 234 567".
QString CountText(std::uint64_t count) {
  QString digits = QString::number(count);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QChar(0x00A0));
  return digits;
}

// The title is set half a bold line below the top and one bold line in from each side. The
// returned area begins two bold lines down, so callers lay out beneath the title.
QRectF PaintTitle(QPainter& painter, const QRectF& area, const QString& title, const QFont& font) {
  QFont bold = font;
  bold.setBold(true);
  const QFontMetricsF metrics(bold);
  painter.save();
  painter.setFont(bold);
  painter.setPen(kInk);
  const QRectF line(area.left() + metrics.height(), area.top() + metrics.height() * 0.5,
                    area.width() - 2 * metrics.height(), metrics.height());
  painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, title);
  painter.restore();
  return area.adjusted(0, metrics.height() * 2, 0, 0);
}

void Paint(QPainter& painter, const QRectF& area, const TopChart& chart, const QFont& font) {
  const QFontMetricsF metrics(font);
  const double line = metrics.height();
  const QRectF rest = PaintTitle(painter, area, chart.title, font);
  if (chart.words.empty()) {
    painter.setPen(kInk);
    painter.drawText(rest, Qt::AlignCenter, QStringLiteral("Список пуст"));
    return;
  }
  // Every word and count is written whole: the bars take what is left.
  double wordsWidth = 0;
  // The word column takes the widest word and the count column the widest count, which belongs to
  // the largest. Only the space between them is left for the bars.
  for (const QString& word : chart.words) wordsWidth = std::max(wordsWidth, metrics.horizontalAdvance(word));
  const std::uint64_t largest = *std::max_element(chart.counts.begin(), chart.counts.end());
  const double countWidth = metrics.horizontalAdvance(CountText(largest));
  const double left = rest.left() + line + wordsWidth + line * 0.5;
  const double right = rest.right() - line - countWidth - line * 0.5;
  const double span = std::max(right - left, 1.0);
  // Rows are 1.5 lines high unless the words would not fit; then the rows share the area's height
  // equally.
  const double row = std::min(line * kBarRow, rest.height() / static_cast<double>(chart.words.size()));
  for (std::size_t i = 0; i < chart.words.size(); ++i) {
    const double top = rest.top() + row * static_cast<double>(i);
    // Bars are scaled against the largest count, so its bar spans the whole width. A largest count
    // of zero gives zero lengths, and the fill below is at least one pixel wide so every word
    // still shows a mark.
    const double length = largest == 0 ? 0 : span * static_cast<double>(chart.counts[i]) / static_cast<double>(largest);
    painter.fillRect(QRectF(left, top + row * 0.15, std::max(length, 1.0), row * 0.7), kBar);
    painter.setPen(kInk);
    painter.drawText(QRectF(rest.left() + line, top, wordsWidth, row), Qt::AlignRight | Qt::AlignVCenter,
                     chart.words[i]);
    // The count is written just past the end of its own bar.
    painter.drawText(QRectF(left + length + line * 0.3, top, countWidth + line, row),
                     Qt::AlignLeft | Qt::AlignVCenter, CountText(chart.counts[i]));
  }
}
