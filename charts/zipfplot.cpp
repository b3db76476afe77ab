// Zipf's curve: every word's count against its rank on log-log axes, the
// least-squares line through them and its slope.
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <functional>

#include "charts/chartparts.h"

namespace {

// "1", "10", "100", "10³" ...: a power of ten as an axis writes it.
QString PowerOfTen(int power) {
  if (power < 3) return QString::number(static_cast<int>(std::pow(10, power)));
  static const QChar kSuperscript[] = {QChar(0x2070), QChar(0x00B9), QChar(0x00B2), QChar(0x00B3), QChar(0x2074),
                                       QChar(0x2075), QChar(0x2076), QChar(0x2077), QChar(0x2078), QChar(0x2079)};
  QString text = QStringLiteral("10");
  for (const QChar digit : QString::number(power)) text += kSuperscript[digit.digitValue()];
  return text;
}

// log10 of the axis' end: the next power of ten at or above `largest`.
int DecadesTo(double largest) { return std::max(1, static_cast<int>(std::ceil(std::log10(largest) - 1e-9))); }

// The curve through every word's point. A run of words of one count is a
// level stretch from its first rank to its last, drawn by its two ends; and
// as counts fall while ranks rise, the points in one column of half-pixels
// make a vertical run from its first to its last, drawn by those two. Two
// million words make a path of some thousand points, the same picture.
QPolygonF CurvePoints(const std::vector<std::uint64_t>& counts, const std::function<QPointF(double, double)>& at) {
  QPolygonF points;
  double column = -1;
  bool runOpen = false;  // the column has its first point and one more, moved along as its words go on
  const auto add = [&](const QPointF& point) {
    const double here = std::floor(point.x() * 2);
    if (here != column) {
      column = here;
      runOpen = false;
      points << point;
    } else if (runOpen) {
      points.back() = point;
    } else {
      runOpen = true;
      points << point;
    }
  };
  for (std::size_t run = 0; run < counts.size();) {
    std::size_t last = run;
    while (last + 1 < counts.size() && counts[last + 1] == counts[run]) ++last;
    const double count = static_cast<double>(counts[run]);
    add(at(static_cast<double>(run + 1), count));
    if (last != run) add(at(static_cast<double>(last + 1), count));
    run = last + 1;
  }
  return points;
}

}  // namespace

void Paint(QPainter& painter, const QRectF& area, const ZipfChart& chart, const QFont& font) {
  const QFontMetricsF metrics(font);
  const double line = metrics.height();
  const QRectF rest = PaintTitle(painter, area,
                                 QStringLiteral("Кривая Ципфа, слов: %1").arg(CountText(chart.counts.size())), font);
  if (chart.counts.empty()) {
    painter.setPen(kInk);
    painter.drawText(rest, Qt::AlignCenter, QStringLiteral("Список пуст"));
    return;
  }
  const int rankDecades = DecadesTo(static_cast<double>(chart.counts.size()));
  const int countDecades = DecadesTo(static_cast<double>(chart.counts.front()));
  double labelWidth = 0;
  for (int power = 0; power <= countDecades; ++power) {
    labelWidth = std::max(labelWidth, metrics.horizontalAdvance(PowerOfTen(power)));
  }
  const QRectF plot(rest.left() + line + labelWidth + line * 0.5, rest.top() + line * 2,
                    rest.width() - labelWidth - line * 3.5, rest.height() - line * 5);
  const auto at = [&](double rank, double count) {
    return QPointF(plot.left() + plot.width() * std::log10(rank) / rankDecades,
                   plot.bottom() - plot.height() * std::log10(count) / countDecades);
  };

  // The grid and the axes' decades.
  painter.setPen(QPen(kGrid, 1));
  for (int power = 0; power <= rankDecades; ++power) {
    const double x = at(std::pow(10, power), 1).x();
    painter.setPen(QPen(kGrid, 1));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    painter.setPen(kInk);
    painter.drawText(QRectF(x - line * 3, plot.bottom() + line * 0.2, line * 6, line), Qt::AlignCenter,
                     PowerOfTen(power));
  }
  for (int power = 0; power <= countDecades; ++power) {
    const double y = at(1, std::pow(10, power)).y();
    painter.setPen(QPen(kGrid, 1));
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    painter.setPen(kInk);
    painter.drawText(QRectF(rest.left() + line * 0.5, y - line / 2, labelWidth + line * 0.5, line),
                     Qt::AlignRight | Qt::AlignVCenter, PowerOfTen(power));
  }
  painter.setPen(kInk);
  painter.drawRect(plot);
  painter.drawText(QRectF(plot.left(), plot.bottom() + line * 1.4, plot.width(), line), Qt::AlignCenter,
                   QStringLiteral("ранг слова в списке по частоте"));
  painter.drawText(QRectF(rest.left() + line * 0.5, rest.top(), plot.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("частота"));

  // The words, then the line fitted to them over them.
  painter.save();
  painter.setClipRect(plot.adjusted(-2, -2, 2, 2));
  painter.setPen(QPen(kBar, 1.5));
  painter.drawPolyline(CurvePoints(chart.counts, at));
  if (chart.counts.size() == 1) painter.drawEllipse(at(1, static_cast<double>(chart.counts[0])), 2, 2);
  if (chart.fit) {
    const double last = static_cast<double>(chart.counts.size());
    painter.setPen(QPen(kFit, 1.5, Qt::DashLine));
    painter.drawLine(at(1, chart.fit->CountAt(1)), at(last, chart.fit->CountAt(last)));
  }
  painter.restore();

  const QString slope = chart.fit ? QStringLiteral("наклон %1").arg(SlopeText(chart.fit->slope))
                                  : QStringLiteral("наклон не определить: одно слово");
  QFont bold = font;
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(kFit);
  painter.drawText(plot.adjusted(line, line * 0.5, -line, -line), Qt::AlignRight | Qt::AlignTop, slope);
  painter.setFont(font);
}
