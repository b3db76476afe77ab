// A chart drawn in a widget at the widget's size: the same drawing as the
// files', so what the window shows is what «Сохранить график…» writes.
#pragma once

#include <QWidget>
#include <memory>

#include "charts/chart.h"

class ChartView : public QWidget {
  Q_OBJECT

 public:
  explicit ChartView(QWidget* parent = nullptr);

  void SetChart(std::shared_ptr<const Chart> chart);
  const std::shared_ptr<const Chart>& Shown() const { return chart_; }
  QSize sizeHint() const override;

 signals:
  // A dispersion chart's tick was clicked.
  void TickClicked(TickHit hit);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::shared_ptr<const Chart> chart_;
};

class UserDialogs;

// «Сохранить график…»: the name asked for (its extension choosing PNG or
// SVG, PNG when it has neither), written by the safe file replacement; an
// error is told with the file's name and the system's reason. `lastName`
// is offered, and becomes the name saved to.
void SaveChart(UserDialogs& dialogs, QWidget* parent, const Chart& chart, QString& lastName);

// The chart on the clipboard: as a picture, and as SVG for programs that take it.
void CopyChart(const Chart& chart);
