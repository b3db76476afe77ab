// The main window's «График»: the list shown now, drawn.
#include "ui/ChartWindow.h"
#include "ui/Unit1.h"

void TForm1::ShowChart() {
  if (!chartWindow_) {
    chartWindow_ = new ChartWindow(dialogs_, reportModel_, this);
  }
  chartWindow_->show();
  chartWindow_->raise();
  chartWindow_->activateWindow();
}
