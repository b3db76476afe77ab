// What the three charts' drawings share.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include "charts/chart.h"

class QPainter;

// Rows' heights, in lines of the chart's font.
inline constexpr double kBarRow = 1.5;
inline constexpr double kStripRow = 2.2;

inline const QColor kInk(0x20, 0x20, 0x20);
inline const QColor kBar(0x3b, 0x6e, 0xa8);
inline const QColor kGrid(0xd8, 0xd8, 0xd8);
inline const QColor kFit(0xc0, 0x39, 0x2b);

void Paint(QPainter& painter, const QRectF& area, const TopChart& chart, const QFont& font);
void Paint(QPainter& painter, const QRectF& area, const ZipfChart& chart, const QFont& font);
void Paint(QPainter& painter, const QRectF& area, const DispersionChart& chart, const QFont& font);

// A count with its thousands apart, as Russian writes them: "12 345".
QString CountText(std::uint64_t count);

// The title, in bold, at the top of `area`; returns the area left under it.
QRectF PaintTitle(QPainter& painter, const QRectF& area, const QString& title, const QFont& font);
