/*
 * Draws a shared, immutable chart in a widget, sizes the widget from the chart, and turns a click
 * on a dispersion chart's tick into a TickClicked signal. SaveChart and CopyChart render a chart
 * with the same ChartFont, so files and clipboard match the window. Until SetChart is given a
 * chart, the widget paints white and hints 720×480.
 */
#include "ui/ChartView.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "charts/chartfile.h"
#include "count/textio.h"
#include "ui/Dialogs.h"

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ChartView"));
  // Qt no longer erases behind the widget, so paintEvent must cover the whole rect itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartView::SetChart(std::shared_ptr<const Chart> chart) {
  chart_ = std::move(chart);
  // Bars and strips keep their rows' height: a long list scrolls.
  if (chart_ && !std::holds_alternative<ZipfChart>(*chart_)) {
    setMinimumHeight(ChartSize(*chart_, ChartFont()).height());
  } else {
    setMinimumHeight(240);
  }
  // The size hint follows the chart, so the layout is told it changed before the repaint.
  updateGeometry();
  update();
}

QSize ChartView::sizeHint() const { return chart_ ? ChartSize(*chart_, ChartFont()) : QSize(720, 480); }

void ChartView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!chart_) {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  PaintChart(painter, rect(), *chart_, ChartFont());
}

void ChartView::mousePressEvent(QMouseEvent* event) {
  const auto* dispersion = chart_ ? std::get_if<DispersionChart>(chart_.get()) : nullptr;
  // With no chart, or a chart of another kind, the press goes to the base handler.
  if (!dispersion) return QWidget::mousePressEvent(event);
  // A press that misses every tick emits nothing.
  if (const std::optional<TickHit> hit = DispersionTickAt(*dispersion, rect(), ChartFont(), event->position())) {
    emit TickClicked(*hit);
  }
}

void SaveChart(UserDialogs& dialogs, QWidget* parent, const Chart& chart, QString& lastName) {
  const QString name = dialogs.SaveChartFileName(parent, lastName);
  // An empty name means the dialog was cancelled, and lastName stays as it was.
  if (name.isEmpty()) return;
  try {
    WriteChartFile(name.toStdString(), chart, ChartFont());
    // Only a file that was written becomes the name offered next time.
    lastName = name;
  } catch (const FileError& error) {
    dialogs.Error(parent, ErrorReportText(QString::fromStdString(error.what())));
  }
}

void CopyChart(const Chart& chart) {
  auto* data = new QMimeData;
  // The PNG is rendered at scale 2 and decoded back into a QImage. The clipboard takes ownership
  // of `data`.
  data->setImageData(QImage::fromData(ChartBytes(chart, ChartFormat::Png, ChartFont(), 2), "PNG"));
  data->setData(QStringLiteral("image/svg+xml"), ChartBytes(chart, ChartFormat::Svg, ChartFont()));
  QApplication::clipboard()->setMimeData(data);
}
