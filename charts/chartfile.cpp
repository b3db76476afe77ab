/*
 * Turns a chart into SVG or PNG bytes and writes them to a file whose format is chosen by its
 * extension. Both formats are drawn by the same PaintChart, onto a QSvgGenerator or onto a QImage.
 * ChartFormatOf picks the format, ChartBytes dispatches to the writer, and WriteChartFile hands
 * the bytes to WriteReportFile. A name with neither extension is written as PNG.
 */
#include "charts/chartfile.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cmath>

#include "count/textio.h"
#include "platform/filewrite.h"

std::optional<ChartFormat> ChartFormatOf(const std::string& path) {
  const QString name = QString::fromStdString(path);
  if (name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) return ChartFormat::Svg;
  if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) return ChartFormat::Png;
  return std::nullopt;
}

namespace {

QByteArray SvgBytes(const Chart& chart, const QFont& font) {
  const QSize size = ChartSize(chart, font);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setResolution(96);  // a pixel as CSS has it, so the picture prints at the size it shows
  // The painter's text goes into <text> elements: the words can be found,
  // read aloud and copied, not only seen.
  svg.setTitle(QStringLiteral("Tallyvane"));
  {
    // The painter is scoped so that it ends, and the generator completes the SVG document, before
    // the bytes are returned.
    QPainter painter(&svg);
    PaintChart(painter, QRectF(QPointF(0, 0), size), chart, font);
  }
  return bytes;
}

QByteArray PngBytes(const Chart& chart, const QFont& font, double scale) {
  const QSize size = ChartSize(chart, font);
  // The image is the chart's size times `scale`, rounded up. The device pixel ratio lets the
  // painting keep using chart units: with scale 2, a 720 by 480 chart becomes 1440 by 960 pixels.
  QImage image(QSize(static_cast<int>(std::ceil(size.width() * scale)), static_cast<int>(std::ceil(size.height() * scale))),
               QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  // Rounding up can leave a pixel row or column beyond the painted area. Filling white first gives
  // that edge the background colour.
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PaintChart(painter, QRectF(QPointF(0, 0), size), chart, font);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The buffer has to be open for writing before QImage can save into it.
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

QByteArray ChartBytes(const Chart& chart, ChartFormat format, const QFont& font, double scale) {
  return format == ChartFormat::Svg ? SvgBytes(chart, font) : PngBytes(chart, font, scale);
}

void WriteChartFile(const std::string& path, const Chart& chart, const QFont& font) {
  const std::optional<ChartFormat> format = ChartFormatOf(path);
  const QByteArray bytes = ChartBytes(chart, format.value_or(ChartFormat::Png), font);
  WriteReportFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
