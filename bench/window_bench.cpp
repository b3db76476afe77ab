// The window's time from F3 to the list and summary shown, offscreen, and the
// longest time its thread went without serving the event loop meanwhile
// (measured by a 10 ms timer).
//   window_bench FILE [RUNS]
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>
#include <cstdio>

#include "platform/hugepages.h"
#include "ui/Dialogs.h"
#include "ui/ReportModel.h"
#include "ui/Unit1.h"
#include "ui/WordListView.h"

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
  HeapInHugePages(32 << 20);  // as the window's own main does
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
    QElapsedTimer timer, sinceTick;
    qint64 longestGap = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      longestGap = std::max(longestGap, sinceTick.restart());
    });
    form.activateWindow();  // as the window manager does after the progress dialog
    if (!QTest::qWaitForWindowActive(&form)) std::fprintf(stderr, "the window did not become active\n");
    timer.start();
    sinceTick.start();
    tick.start(10);
    QTest::keyClick(&form, Qt::Key_F3);
    longestGap = std::max(longestGap, sinceTick.elapsed());  // up to the end of the count
    tick.stop();
    form.LBox->repaint();  // the first lines drawn
    form.Lab_Count->repaint();
    std::printf("run %d: %lld ms, %d lines, %s; longest gap in the event loop during the count %lld ms\n", run + 1,
                static_cast<long long>(timer.elapsed()), form.LBox->model()->rowCount(),
                form.Lab_Count->text().toUtf8().constData(), static_cast<long long>(longestGap));
  }
  // Cancel a second into a count: the time from «Отмена» to the window being free again.
  QElapsedTimer sinceCancel;
  QTimer::singleShot(1000, [&] {
    if (auto* dialog = form.findChild<QProgressDialog*>()) {
      sinceCancel.start();
      QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    }
  });
  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form)) std::fprintf(stderr, "the window did not become active\n");
  QTest::keyClick(&form, Qt::Key_F3);
  if (sinceCancel.isValid()) std::printf("cancel took effect in %lld ms\n", static_cast<long long>(sinceCancel.elapsed()));
  return 0;
}
