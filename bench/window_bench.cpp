// The window's time from F3 to the list and summary shown, offscreen.
//   window_bench FILE [RUNS]
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <cstdio>

#include "ui/Dialogs.h"
#include "ui/ReportModel.h"
#include "ui/Unit1.h"

namespace {

class AnswerOpen : public QtDialogs {
 public:
  explicit AnswerOpen(QString file) : file_(std::move(file)) {}
  QString OpenFileName(QWidget*, const QString&) override { return file_; }

 private:
  QString file_;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_bench FILE [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  AnswerOpen dialogs(QString::fromLocal8Bit(argv[1]));
  TForm1 form(dialogs, "/dev/null/Tallyvane.ini");  // no settings file: defaults, nothing written
  form.show();
  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form)) std::fprintf(stderr, "the window did not become active\n");
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(&form, Qt::Key_F3);
    form.LBox->repaint();  // the first lines drawn
    form.Lab_Count->repaint();
    std::printf("run %d: %lld ms, %d lines, %s\n", run + 1, static_cast<long long>(timer.elapsed()),
                form.LBox->model()->rowCount(), form.Lab_Count->text().toUtf8().constData());
  }
  return 0;
}
