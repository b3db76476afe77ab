// «График»: the list shown now as a picture, in a window of its own: its
// most frequent words as bars («Самые частые»), or every word's count against its
// rank («Кривая Ципфа»). It follows the list: a changed option redraws it.
#pragma once

#include <QFutureWatcher>
#include <QWidget>
#include <functional>
#include <memory>

#include "charts/chart.h"

class ChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class ReportModel;
class UserDialogs;

class ChartWindow : public QWidget {
  Q_OBJECT

 public:
  enum Kind { TopWords, Zipf };

  ChartWindow(UserDialogs& dialogs, ReportModel* list, QWidget* parent);

  QComboBox* Combo_Kind;
  QSpinBox* Spin_Top;
  QLabel* Lab_Top;
  QPushButton* But_Save;
  QPushButton* But_Copy;
  ChartView* View;

  // The chart shown, once drawn; a long list's curve is made off the window's thread.
  bool Drawing() const { return making_.isRunning(); }
  void SaveClick();
  void CopyClick();

 private:
  void CreateControls();
  // The list or the choice changed: the chart made again.
  void Redraw();
  void Made();

  UserDialogs& dialogs_;
  ReportModel* list_;
  QFutureWatcher<std::shared_ptr<const Chart>> making_;
  bool again_ = false;  // the list changed while a chart was being made
  QString lastSaveName_;
};
