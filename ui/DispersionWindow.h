// «Где в тексте»: where the concordance's words occur in the text, as a
// strip with a tick at each occurrence; a click on a tick shows its line.
#pragma once

#include <QFutureWatcher>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "charts/chart.h"
#include "ui/ContextSearch.h"

class ChartView;
class QLabel;
class QPushButton;
class UserDialogs;

class DispersionWindow : public QWidget {
  Q_OBJECT

 public:
  // `words`: the words sought, in small letters as the list holds them;
  // `named`: what the title calls them.
  DispersionWindow(UserDialogs& dialogs, const CountedSource& source, std::vector<std::string> words, QString named,
                   const CountOptions& options, QWidget* parent);

  ChartView* View;
  QLabel* Lab_Line;  // the line of the tick clicked
  QPushButton* But_Save;
  QPushButton* But_Copy;

  bool Finding() const { return finding_.isRunning(); }

  // The text read again off the window's thread: the strip, and each occurrence's line as written.
  struct Found {
    std::shared_ptr<const Chart> chart;
    std::vector<QString> lines;  // "left «word» right", for each occurrence
    QString error;               // why the text could not be read
  };

 private:
  void Shown();
  void TickClicked(TickHit hit);

  UserDialogs& dialogs_;
  QFutureWatcher<Found> finding_;
  std::vector<QString> lines_;
  QString lastSaveName_;
};
