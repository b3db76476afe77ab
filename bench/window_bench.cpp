// The window's time from F3 to the list and summary shown, offscreen, and the
// longest time its thread went without serving the event loop meanwhile
// (measured by a 10 ms timer); then, on that list, the time an option takes
// to apply and a find to show its words; and the time of F4 on a paste of the
// file's first 50 MB. With a WORD, the time the concordance of it takes to
// show its first lines and all of them, instead of the options, find and paste.
//   window_bench FILE [RUNS] [WORD]
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QTableView>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

#include "platform/hugepages.h"
#include "encoding/codepage.h"
#include "ui/ConcordanceModel.h"
#include "ui/ConcordanceWindow.h"
#include "ui/Dialogs.h"
#include "ui/ReportModel.h"
#include "ui/Relister.h"
#include "ui/WordFinder.h"
#include "ui/Unit1.h"
#include "ui/WordListView.h"
#include "ui/Controls.h"
#include "ui/RXSpin.h"

namespace {

// The most memory the process has held so far, in MB.
long PeakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// The processor time the process has taken so far, on all its threads, in ms:
// steadier than the wall time where other work shares the machine.
long long CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000LL + t.tv_usec / 1000; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs `start`, then serves the event loop until `done` says so: the time
// taken and the longest the loop went unserved meanwhile.
template <typename Start, typename Done>
void Measure(const char* what, Start start, Done done) {
  QElapsedTimer timer, sinceTick;
  qint64 longestGap = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
  timer.start();
  const long long cpuBefore = CpuMs();
  sinceTick.start();
  tick.start(10);
  start();
  // Waits for events rather than polling: a polling loop would take a core from the work measured.
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  longestGap = std::max(longestGap, sinceTick.elapsed());
  std::printf("%s: %lld ms (processor %lld ms); longest gap in the event loop %lld ms\n", what,
              static_cast<long long>(timer.elapsed()), CpuMs() - cpuBefore, static_cast<long long>(longestGap));
}

class AnswerOpen : public QtDialogs {
 public:
  explicit AnswerOpen(QString file) : file_(std::move(file)) {}
  QString OpenFileName(QWidget*, const QString&) override { return file_; }
  QStringList OpenFileNames(QWidget*, const QString&) override { return {file_}; }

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
    const long long cpuBefore = CpuMs();
    sinceTick.start();
    tick.start(10);
    QTest::keyClick(&form, Qt::Key_F3);
    while (form.Counting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    longestGap = std::max(longestGap, sinceTick.elapsed());  // up to the end of the count
    tick.stop();
    form.LBox->repaint();  // the first lines drawn
    form.Lab_Count->repaint();
    std::printf("run %d: %lld ms (processor %lld ms), %d lines, %s; longest gap in the event loop during the count %lld ms\n",
                run + 1, static_cast<long long>(timer.elapsed()), CpuMs() - cpuBefore, form.LBox->model()->rowCount(),
                form.Lab_Count->text().toUtf8().constData(), static_cast<long long>(longestGap));
  }
  // Cancel a second into a count: the time from «Отмена» to the window being free again.
  // (Not before a concordance, whose own progress dialog it would find.)
  QElapsedTimer sinceCancel;
  if (argc <= 3) {
    QTimer::singleShot(1000, [&] {
      if (auto* dialog = form.findChild<QProgressDialog*>()) {
        sinceCancel.start();
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
      }
    });
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) std::fprintf(stderr, "the window did not become active\n");
    QTest::keyClick(&form, Qt::Key_F3);
    while (form.Counting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (sinceCancel.isValid()) std::printf("cancel took effect in %lld ms\n", static_cast<long long>(sinceCancel.elapsed()));
  }

  if (argc > 3) {
    // The concordance of WORD: its row chosen in the list, and Enter.
    const std::string word = cp1251::FromUtf8(argv[3]);
    const ListedWords& words = form.findChild<ReportModel*>()->Words();
    int row = -1;
    for (std::size_t i = 0; i < words.size() && row < 0; ++i) {
      if (words.Word(i) == word) row = static_cast<int>(i);
    }
    if (row < 0 || !form.LBox->model()->index(row, 0).isValid()) {
      std::fprintf(stderr, "%s is not in the list\n", argv[3]);
      return 1;
    }
    form.LBox->setCurrentIndex(form.LBox->model()->index(row, 0));
    std::printf("peak memory after the count: %ld MB\n", PeakMb());
    ConcordanceWindow* window = nullptr;
    QElapsedTimer sinceEnter;
    qint64 firstLines = -1;
    Measure("the concordance's lines, all of them", [&] {
      sinceEnter.start();
      form.ShowConcordance();
      window = form.findChild<ConcordanceWindow*>();
    }, [&] {
      if (firstLines < 0 && window->Model()->rowCount() > 0) {
        window->View->repaint();
        firstLines = sinceEnter.elapsed();
      }
      return !window->Searching();
    });
    std::printf("  %d lines of %s (%llu in the list); the first shown after %lld ms\n", window->Model()->rowCount(),
                argv[3], static_cast<unsigned long long>(words.Count(static_cast<std::size_t>(row))),
                static_cast<long long>(firstLines));
    std::printf("  %s\n", window->Lab_Status->text().toUtf8().constData());
    std::printf("  peak memory with all the lines: %ld MB\n", PeakMb());
    bool ordered = false;
    QObject::connect(window->Model(), &QAbstractItemModel::modelReset, [&] { ordered = true; });
    Measure("ordered by the first word to the left", [&] { window->Combo_Order->setCurrentIndex(1); },
            [&] { return ordered; });
    std::printf("  peak memory once ordered: %ld MB\n", PeakMb());
    return 0;
  }

  // Options and find on the list of the last count.
  std::printf("%d distinct words listed\n", form.LBox->model()->rowCount());
  bool relisted = false;
  QObject::connect(form.findChild<Relister*>(), &Relister::Relisted, [&] { relisted = true; });
  const auto option = [&](const char* what, auto change) {
    relisted = false;
    Measure(what, change, [&] { return relisted; });
  };
  option("order by count", [&] { form.RGr2->SetItemIndex(soCount); });
  option("English words only", [&] { form.RGr1->SetItemIndex(lnEnglish); });
  option("longer than 5 letters", [&] { form.RSpin_Min->SetValue(5); });
  option("both languages, no limit, order of first appearance", [&] {
    form.RSpin_Min->SetValue(0);
    form.RGr1->SetItemIndex(lnBoth);
    form.RGr2->SetItemIndex(soNone);
  });
  option("word forms as one word: the dictionaries loaded, each word asked", [&] { form.Chk_Lemmas->setChecked(true); });
  option("word forms, by count: no word asked again", [&] { form.RGr2->SetItemIndex(soCount); });
  option("word forms, longer than 5 letters", [&] { form.RSpin_Min->SetValue(5); });
  option("word forms, no length limit", [&] { form.RSpin_Min->SetValue(0); });
  option("word forms apart again, first appearance", [&] {
    form.Chk_Lemmas->setChecked(false);
    form.RGr2->SetItemIndex(soNone);
  });
  auto* finder = form.findChild<WordFinder*>();
  bool found = false;
  QObject::connect(finder, &WordFinder::Shown, [&] { found = true; });
  for (const char* typed : {"ab", "a*z", "xyz?"}) {
    found = false;
    const std::string what = std::string("find \"") + typed + "\"";
    Measure(what.c_str(), [&] { form.Edit_Find->setText(QString::fromLatin1(typed)); }, [&] {
      return found && !finder->Searching();
    });
    std::printf("  found %zu\n", finder->FoundCount());
  }
  form.Edit_Find->clear();

  // A paste of the file's first 50 MB.
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (file.open(QIODevice::ReadOnly)) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(file.read(50 << 20)));
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) std::fprintf(stderr, "the window did not become active\n");
    Measure("F4 on a 50 MB clipboard", [&] { QTest::keyClick(&form, Qt::Key_F4); }, [&] { return !form.Counting(); });
  }
  return 0;
}
