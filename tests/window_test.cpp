// The windows driven as a user drives them, offscreen; dialogs and message
// boxes are answered through the dialogs seam.
#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QToolButton>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QtTest>
#include <deque>
#include <functional>

#include <sys/stat.h>

#include "answered_dialogs.h"
#include "count/report.h"
#include "count/textio.h"
#include "failing_calls.h"
#include "encoding/codepage.h"
#include "encoding/decode.h"
#include "ui/CollocatesWindow.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/HelpText.h"
#include "ui/RXSpin.h"
#include "ui/ReportModel.h"
#include "ui/Relister.h"
#include "ui/Unit1.h"
#include <QComboBox>
#include <QToolButton>
#include <QPushButton>
#include <QSpinBox>
#include "count/wordforms.h"
#include "ui/ConcordanceModel.h"
#include "ui/ConcordanceWindow.h"
#include "ui/WordFinder.h"
#include "ui/WordListView.h"
#include "ui/Unit2.h"
#include "ui/ChartView.h"
#include "ui/ChartWindow.h"
#include "ui/DispersionWindow.h"

namespace {

// Stands in for every dialog and message box the windows ask for. Answers come from queues the
// test fills beforehand, and what the windows said or offered is recorded in lists for the test to
// check. init replaces the whole object before each test, so nothing queued or recorded carries
// over from one test to the next.
class FakeDialogs : public UserDialogs {
 public:
  // Each queue is consumed front first, one entry per matching call. The save queue serves the
  // word list, the chart and the concordance saves alike, so a test that queues several names gets
  // them back in the order the saves happen.
  std::deque<QString> openAnswers, saveAnswers, encodingAnswers;
  QStringList encodingsOffered;
  // Texts passed to Information and Error, and addresses passed to OpenUrl, are appended in the
  // order they came. Tests can then compare a whole list, its size, or only its last entry.
  QStringList informations, errors, urls;
  // Counts every request for a single file, whether or not an answer is queued, so a test can tell
  // whether a command reached the dialog at all.
  int openAsked = 0;
  bool realWindowOnOpen = false;  // a real modal dialog takes the focus, as the file dialog does

  // Counts the request, optionally shows a real modal dialog first, and then hands back the next
  // queued name.
  QString OpenFileName(QWidget* parent, const QString&) override {
    ++openAsked;
    if (realWindowOnOpen) {
      QDialog dialog(parent);
      auto* field = new QLineEdit(&dialog);
      // The timer fires inside the event loop that exec below starts. It checks that the dialog's
      // line edit has the keyboard and then accepts, so exec returns after about 200 ms, as a user
      // closing a real file dialog would.
      QTimer::singleShot(200, &dialog, [&] {
        QVERIFY(QApplication::focusWidget() == field);
        dialog.accept();
      });
      dialog.exec();
    }
    return NextAnswer(openAnswers);
  }
  // Several files: the next of `openManyAnswers`, or else one as OpenFileName gives it.
  std::deque<QStringList> openManyAnswers;
  std::deque<QString> folderAnswers;
  // A queued list wins. With that queue empty the call goes to the base class, so tests that only
  // queue single names still drive F3 through this path.
  QStringList OpenFileNames(QWidget* parent, const QString& last) override {
    if (openManyAnswers.empty()) return UserDialogs::OpenFileNames(parent, last);
    QStringList answer = openManyAnswers.front();
    openManyAnswers.pop_front();
    return answer;
  }
  // Ignores its arguments and answers from its own queue; Ctrl+Shift+O and the folder tests fill
  // it.
  QString FolderName(QWidget*, const QString&, const QString&) override { return NextAnswer(folderAnswers); }
  // Records the name the window proposed and forces the test's chosen format into the caller's
  // variable, as a user picking a file type would, before returning the queued name.
  QString SaveFileName(QWidget*, const QString& offered, ListFormat& format) override {
    saveOffered = offered;
    if (format != saveFormat) format = saveFormat;
    return NextAnswer(saveAnswers);
  }
  QString saveOffered;
  std::deque<int> choiceAnswers;
  QStringList questions;
  // Records every question asked. The answer comes from the queue, or is -1 when the queue is
  // empty, which the save tests use as a cancelled choice.
  int Choice(QWidget*, const QString& text, const QStringList&) override {
    questions << text;
    if (choiceAnswers.empty()) return -1;
    const int answer = choiceAnswers.front();
    choiceAnswers.pop_front();
    return answer;
  }
  ListFormat saveFormat = ListFormat::Report;
  // Chart saves take their names from the same queue as list saves, but record the proposed name
  // apart, in chartOffered.
  QString SaveChartFileName(QWidget*, const QString& offered) override {
    chartOffered = offered;
    return NextAnswer(saveAnswers);
  }
  QString chartOffered;
  // The concordance's save always receives contextsFormat, whatever the window passed in.
  QString SaveContextsFileName(QWidget*, const QString&, ContextFormat& format) override {
    format = contextsFormat;
    return NextAnswer(saveAnswers);
  }
  ContextFormat contextsFormat = ContextFormat::Aligned;
  // Keeps the list of encoding names the window offered, so a test can check that a given one is
  // among them.
  QString EncodingName(QWidget*, const QStringList& names) override {
    encodingsOffered = names;
    return NextAnswer(encodingAnswers);
  }
  // No message box is ever shown: the text is only recorded, so no test blocks on a modal box.
  void Information(QWidget*, const QString& text) override { informations << text; }
  void Error(QWidget*, const QString& text) override { errors << text; }
  void OpenUrl(const QString& address) override { urls << address; }
};

// Converts text to Windows-1251 bytes by way of a UTF-8 std::string. It is used both to write text
// files and to build the report bytes a save is expected to produce in that code page.
QByteArray Cp1251(const QString& text) { return QByteArray::fromStdString(cp1251::FromUtf8(text.toStdString())); }

}  // namespace

// QtTest runs each private slot as one test and calls init before it and cleanup after it. Members
// here outlive each test, so the temporary folder and its files persist while the windows and the
// fake dialogs are rebuilt for every test.
class WindowTest : public QObject {
  Q_OBJECT

 private:
  // One temporary folder for the whole run, removed when the test object is destroyed. Tests reuse
  // file names in it, and WriteFile removes what an earlier test left before writing.
  QTemporaryDir dir_;
  FakeDialogs dialogs_;
  // Held here so that cleanup followed by Start can destroy and rebuild both windows, acting out a
  // restart that reads the same settings file.
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TForm2> form2_;

  QString Path(const QString& name) const { return dir_.filePath(name); }
  // The settings file the main window reads at start and writes when it closes; init deletes it,
  // so every test starts without one unless it writes its own.
  QString IniPath() const { return Path(QStringLiteral("Tallyvane.ini")); }

  void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile::remove(Path(name));  // a FIFO left by a test is replaced, not written into
    QFile file(Path(name));
    // A failed open records a test failure and returns before anything is written.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray ReadFile(const QString& name) {
    QFile file(Path(name));
    // A file that cannot be opened reads as a marker text, so a comparison against it fails
    // visibly or, as in the save-choice test, confirms that no file was written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  // Start-up as the program does it: the main window, then the hidden help window.
  void Start() {
    // The main window gets the fake dialogs and the settings path. By the time Start returns it
    // has read the settings, which is why tests that need particular settings write the file
    // before calling Start.
    form1_ = std::make_unique<TForm1>(dialogs_, IniPath().toStdString());
    form2_ = std::make_unique<TForm2>(dialogs_);
    // The help window is built after the main one and handed to it as a plain pointer; F1 in the
    // main window shows it.
    form1_->Form2 = form2_.get();
    form1_->show();
    // Makes the main window the active one, so keys sent to it are handled as if it held the
    // keyboard.
    Activate(form1_.get());
  }

  // The offscreen platform has no window manager to pass the activation on.
  static void Activate(QWidget* window) {
    window->activateWindow();
    // Fails the test if the window does not become active within QtTest's default wait.
    QVERIFY(QTest::qWaitForWindowActive(window));
  }

  // F1 is sent to the active main window. Once the help window shows, it is activated as well, so
  // keys sent to its controls behave as they would for a user.
  void ShowHelp() {
    Activate(form1_.get());
    QTest::keyClick(form1_.get(), Qt::Key_F1);
    QVERIFY(form2_->isVisible());
    Activate(form2_.get());
  }

  QStringList Shown() const {
    QStringList lines;
    const QAbstractItemModel* model = form1_->LBox->model();
    // LineRole holds the report line as the counter formats it, word and count together; tests
    // compare these against literal padded strings or ReportLine output.
    for (int row = 0; row < model->rowCount(); ++row) lines << model->index(row, 0).data(ReportModel::LineRole).toString();
    return lines;
  }

  // Every count shown whole in its column, the column within the list, and
  // no scrolling sideways; a word too long for its column is shortened.
  void CheckCountsWhole() {
    WordListView* list = form1_->LBox;
    // A visible horizontal scroll bar would mean some column did not fit the list.
    QCOMPARE(list->horizontalScrollBar()->isVisible(), false);
    const int countColumn = ReportModel::CountColumn;
    // The right edge of the count column is its section position plus its size, and it must lie
    // within the viewport's width.
    QVERIFY(list->horizontalHeader()->sectionPosition(countColumn) + list->horizontalHeader()->sectionSize(countColumn) <=
            list->viewport()->width());
    const QFontMetrics metrics(list->font());
    const QAbstractItemModel* model = list->model();
    // Only the first 50 rows are measured; each count's rendered width must be strictly less than
    // the column's width.
    for (int row = 0; row < std::min(model->rowCount(), 50); ++row) {
      const QString count = model->index(row, countColumn).data().toString();
      QVERIFY2(metrics.horizontalAdvance(count) < list->horizontalHeader()->sectionSize(countColumn), qPrintable(count));
    }
  }

  // `count` distinct words of four letters, every other one ended by `ending`.
  static QString DistinctWords(int count, const QString& ending) {
    QString text;
    for (int i = 0; i < count; ++i) {
      // Writes i in base 26, lowest digit first, always four letters long: i = 27 gives 27 % 26 =
      // 1, so b, then 27 / 26 = 1 gives b again, then a and a, making "bbaa"; i = 0 gives "aaaa".
      for (int n = i, k = 0; k < 4; ++k, n /= 26) text += QChar(u'a' + n % 26);
      // Only odd i get the ending, so with a non-empty ending half the words carry it and half do
      // not.
      text += (i % 2 ? ending : QString()) + u' ';
    }
    return text;
  }

  // A click on a choice's round mark, as a user clicks it.
  static void Choose(QAbstractButton* item) { QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2)); }

  // Commands return at once; the count they start is waited for.
  void Counted() { QTRY_VERIFY_WITH_TIMEOUT(!form1_->Counting(), 120000); }

  // Writes the text as Windows-1251 to text.txt, queues that path as the answer to F3, presses F3
  // and waits for the count to end. Tests that later remove, rewrite or replace text.txt rely on
  // this one name.
  void OpenText(const QString& utf8Text) {
    WriteFile(QStringLiteral("text.txt"), Cp1251(utf8Text));
    dialogs_.openAnswers.push_back(Path(QStringLiteral("text.txt")));
    QTest::keyClick(form1_.get(), Qt::Key_F3);
    Counted();
  }

 private slots:
  // F3 with several files, and «Открыть папку…» (Ctrl+Shift+O): their files
  // counted as one text, a word never running from one into the next; a file
  // of the folder that is no text left out.
  void severalFilesAndAFolderCountAsOneText() {
    // Counts "кот кот ко" and "т пёс" from two files. Kept apart, "ко" and "т" are two words,
    // giving 2 + 1 + 1 + 1 = 5 words in 4 rows; had the files run together they would have made a
    // third "кот".
    Start();
    QDir(dir_.path()).mkpath(QStringLiteral("texts/sub"));
    WriteFile(QStringLiteral("texts/a.txt"), Cp1251(QStringLiteral("кот кот ко")));
    WriteFile(QStringLiteral("texts/sub/b.txt"), Cp1251(QStringLiteral("т пёс")));
    WriteFile(QStringLiteral("texts/image.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    dialogs_.openManyAnswers.push_back({Path(QStringLiteral("texts/a.txt")), Path(QStringLiteral("texts/sub/b.txt"))});
    QTest::keyClick(form1_.get(), Qt::Key_F3);
    Counted();
    QCOMPARE(Shown(), (QStringList{QStringLiteral("кот                     2"), QStringLiteral("ко                      1"),
                                   QStringLiteral("т                       1"), QStringLiteral("пёс                     1")}));
    QCOMPARE(form1_->Lab_Count->text(), QStringLiteral("Всего слов - 5, из них показано - 4"));
    form1_->LBox->setFocus();
    QTest::keyClick(form1_->LBox, Qt::Key_Home);  // the list shown is replaced by the folder's
    dialogs_.folderAnswers.push_back(Path(QStringLiteral("texts")));
    // a.txt is rewritten to one word before the folder is counted, so the total of 3 is that word
    // plus the two words of sub/b.txt, reached through the subfolder, while the image file adds
    // nothing.
    WriteFile(QStringLiteral("texts/a.txt"), Cp1251(QStringLiteral("кот")));
    QTest::keyClick(form1_.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    Counted();
    QCOMPARE(form1_->Lab_Count->text(), QStringLiteral("Всего слов - 3, из них показано - 3"));
    QVERIFY(dialogs_.errors.isEmpty());
  }

  // Runs before each test: no settings file, fresh answer queues and records, and an empty
  // clipboard, which the paste test relies on for its "no text" case.
  void init() {
    QFile::remove(IniPath());
    dialogs_ = FakeDialogs();
    QGuiApplication::clipboard()->clear();
  }

  // Runs after each test and is also called inside tests to act out a restart; the help window is
  // destroyed first, then the main window, which holds a pointer to it.
  void cleanup() {
    form2_.reset();
    form1_.reset();
  }

  void firstStartShowsDefaultsAndWritesSettingsAtClose() {
    Start();
    QCOMPARE(form1_->LBox->model()->rowCount(), 0);
    QCOMPARE(form1_->Lab_Count->text(), QString());
    // With no settings file the three number fields all start at 0.
    for (TRxSpinEdit* field : {form1_->RSpin_Min, form1_->RSpin_Max, form1_->RSpin_Rep}) {
      QCOMPARE(field->text(), QStringLiteral("0"));
    }
    QCOMPARE(form1_->RGr1->Item(form1_->RGr1->ItemIndex())->text(), QStringLiteral("Русские и Английские"));
    QCOMPARE(form1_->RGr2->Item(form1_->RGr2->ItemIndex())->text(), QStringLiteral("Без сортировки"));
    QCOMPARE(form1_->windowTitle(), QStringLiteral("Tallyvane  ver 1.0"));
    // The window's first size; the list where it stands in it, the find field above.
    QCOMPARE(form1_->size(), QSize(434, 415).expandedTo(form1_->minimumSizeHint()));
    // geometry().right() is x + width − 1, so the list starts five pixels past the language
    // group's last column.
    QCOMPARE(form1_->LBox->x(), form1_->RGr1->geometry().right() + 5);
    // The list reaches to ten pixels from the window's right edge.
    QCOMPARE(form1_->LBox->width(), form1_->width() - form1_->LBox->x() - 10);
    // With a 180-pixel group the expected x of 192 means the group starts at 8: 8 + 179 + 5 = 192.
    if (form1_->RGr1->width() == 180) QCOMPARE(form1_->LBox->x(), 192);  // the fonts the window was drawn for

    // F5 exits; closing writes the settings, whose option keys come first in this order with CRLF
    // line ends. Lang=2 and Sort=2 are the defaults seen above.
    QTest::keyClick(form1_.get(), Qt::Key_F5);
    QVERIFY(!form1_->isVisible());
    QVERIFY(ReadFile(QStringLiteral("Tallyvane.ini"))
                .startsWith("[Option]\r\nLang=2\r\nMin=0\r\nMax=0\r\nRepeat=0\r\nSort=2\r\n[Window]\r\n"));
    QVERIFY(dialogs_.errors.isEmpty());
  }

  // Memory that runs out while the settings are read for saving: reported
  // once, and the window closes all the same.
  void aSettingsFileThatCannotBeSavedNeverKeepsTheWindowOpen() {
    WriteFile(QStringLiteral("Tallyvane.ini"), "[Option]\r\nLang=1\r\n");
    Start();
    {
      const SimulatedCalls restore;
      // Inside this block every read through Calls() throws bad_alloc, so the reads made while F5
      // closes the window and saves the settings run out of memory.
      Calls().read = [](int, void*, std::size_t) -> ssize_t { throw std::bad_alloc(); };
      QTest::keyClick(form1_.get(), Qt::Key_F5);
    }
    // The window is gone even though saving failed, and exactly one error names the lack of
    // memory.
    QVERIFY(!form1_->isVisible());
    QCOMPARE(dialogs_.errors.size(), 1);
    QVERIFY(dialogs_.errors.first().contains(QStringLiteral("Out of memory")));
  }

  void settingsAreBoundedByTheControls() {
    // Every value is out of range or fractional, and each control holds it to its own bounds.
    WriteFile(QStringLiteral("Tallyvane.ini"), "[Option]\r\nLang=7\r\nMin=150\r\nMax=2.5\r\nRepeat=3.5\r\nSort=-5\r\n");
    Start();
    // Lang=7 ends on index 2; Sort=-5 leaves nothing checked in the sort group.
    QCOMPARE(form1_->RGr1->ItemIndex(), 2);
    QCOMPARE(form1_->RGr2->ItemIndex(), -1);
    // Min 150 is held to the fields' top of 99; Max 2.5 gives 2 while Repeat 3.5 gives 4,
    // consistent with rounding half to even.
    QCOMPARE(form1_->RSpin_Min->text(), QStringLiteral("99"));
    QCOMPARE(form1_->RSpin_Max->text(), QStringLiteral("2"));
    QCOMPARE(form1_->RSpin_Rep->text(), QStringLiteral("4"));
    // The user can move the selection but never clear it.
    QTest::mouseClick(form1_->RGr2->Item(0), Qt::LeftButton);
    // The second click lands on the item that is already checked and leaves it checked.
    QTest::mouseClick(form1_->RGr2->Item(0), Qt::LeftButton);
    QCOMPARE(form1_->RGr2->ItemIndex(), 0);
    form1_->close();
    // The bounded values are what is written back, and Sort=0 from the click replaces the empty
    // selection.
    QVERIFY(ReadFile(QStringLiteral("Tallyvane.ini"))
                .startsWith("[Option]\r\nLang=2\r\nMin=99\r\nMax=2\r\nRepeat=4\r\nSort=0\r\n[Window]\r\n"));
  }

  void aBadNumberInSettingsIsReportedOnce() {
    // Min=abc is the bad value; Lang before it and Max and Sort after it show which keys still
    // take effect.
    WriteFile(QStringLiteral("Tallyvane.ini"), "[Option]\r\nLang=0\r\nMin=abc\r\nMax=9\r\nSort=1\r\n");
    Start();
    // The bad number is reported once, at start, in the wording of a failed floating-point
    // conversion.
    QCOMPARE(dialogs_.errors, QStringList{QStringLiteral("'abc' is not a valid floating point value.")});
    // Lang=0, read before the bad key, holds, while Max=9 and Sort=1 after it fall back to 0 and
    // index 2: reading stops at the first bad value.
    QCOMPARE(form1_->RGr1->ItemIndex(), 0);
    QCOMPARE(form1_->RSpin_Max->text(), QStringLiteral("0"));  // after the bad key: defaults
    QCOMPARE(form1_->RGr2->ItemIndex(), 2);
    // Counting still works with the defaults: both words pass, since Min and Max are 0.
    OpenText(QStringLiteral("окно работает"));
    QCOMPARE(Shown().size(), 2);
  }

  void aFailedSettingsWriteIsReportedAndTheProgramEnds() {
    // A folder at the settings path makes the write at closing fail.
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("Tallyvane.ini")));  // a folder cannot be replaced
    Start();
    form1_->close();
    QVERIFY(!form1_->isVisible());
    // The exact message names the path, and the window still closes.
    QCOMPARE(dialogs_.errors, QStringList{"Unable to write to " + IniPath() + "."});
    // The folder is removed so the next test's init, which deletes the settings file, starts
    // clean.
    QVERIFY(QDir(dir_.path()).rmdir(QStringLiteral("Tallyvane.ini")));
  }

  void openCountsTheFileAndShowsTheReport() {
    Start();
    // Sorted by count, so "мама" with 2 comes first; words are listed in lower case.
    form1_->RGr2->SetItemIndex(soCount);
    OpenText(QStringLiteral("Мама мыла раму. Мама!"));
    QCOMPARE(Shown(), (QStringList{QStringLiteral("мама                    2"), QStringLiteral("раму                    1"),
                                   QStringLiteral("мыла                    1")}));
    // Four words in the text, three different ones shown.
    QCOMPARE(form1_->Lab_Count->text(), QStringLiteral("Всего слов - 4, из них показано - 3"));
  }

  void commandKeysWorkWhereverTheFocusIs() {
    Start();
    // Three kinds of focus owner: a number field, the list and a radio item.
    for (QWidget* focus : std::initializer_list<QWidget*>{form1_->RSpin_Max, form1_->LBox, form1_->RGr1->Item(2)}) {
      focus->setFocus();
      const int before = dialogs_.openAsked;
      // The open dialog is asked each time; since nothing is counted, F2 then reports an empty
      // list.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
      Counted();
      QCOMPARE(dialogs_.openAsked, before + 1);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
      QCOMPARE(dialogs_.informations.last(), QStringLiteral("Список не содержит слов."));
      // The command keys leave the focus on the widget that had it.
      QCOMPARE(QApplication::focusWidget(), focus);
    }
    // The open button asks for a file a fourth time; its NoFocus policy keeps the click from
    // taking the focus.
    QTest::mouseClick(form1_->SBut_Open, Qt::LeftButton);
    QCOMPARE(dialogs_.openAsked, 4);
    QCOMPARE(form1_->SBut_Open->focusPolicy(), Qt::NoFocus);
  }

  void aTypedMinusFiveStaysUntilTheFieldLosesTheFocus() {
    Start();
    form1_->RSpin_Min->setFocus();
    form1_->RSpin_Min->selectAll();
    // Selecting all first makes the typed "-5" replace the 0 rather than extend it.
    QTest::keyClicks(form1_->RSpin_Min, QStringLiteral("-5"));
    form1_->RSpin_Max->SetValue(3);
    OpenText(QStringLiteral("a bb ccc"));  // F3 with the focus still in the field
    // After the count the field still shows the typed text, not yet committed.
    QCOMPARE(form1_->RSpin_Min->text(), QStringLiteral("-5"));
    // Max 3 keeps out "ccc" and lets "a" and "bb" through; the typed -5 in Min keeps no word out.
    QCOMPARE(Shown(), (QStringList{QStringLiteral("a                       1"), QStringLiteral("bb                      1")}));
    QTest::keyClick(form1_->RSpin_Min, Qt::Key_Tab);
    // Losing the focus commits the field: the negative entry becomes 0, its lowest value, and Tab
    // moves on to Max.
    QCOMPARE(form1_->RSpin_Min->text(), QStringLiteral("0"));
    QCOMPARE(QApplication::focusWidget(), form1_->RSpin_Max);
  }

  void aTypedValueStaysWhileAnotherWindowHasTheFocus() {
    Start();
    form1_->RSpin_Max->setFocus();
    form1_->RSpin_Max->selectAll();
    // The same uncommitted entry as above, this time in Max.
    QTest::keyClicks(form1_->RSpin_Max, QStringLiteral("-5"));
    // The fake's open call now shows a real modal dialog, which takes the keyboard before the
    // count starts.
    dialogs_.realWindowOnOpen = true;
    OpenText(QStringLiteral("a bb ccc"));  // a real dialog opens and closes before the count
    // Focus passing to another window does not commit the field.
    QCOMPARE(form1_->RSpin_Max->text(), QStringLiteral("-5"));
    // A negative Max lets no word pass, where 0 would list them all.
    QCOMPARE(Shown(), QStringList());
    // All three words are counted and none is shown.
    QCOMPARE(form1_->Lab_Count->text(), QStringLiteral("Всего слов - 3, из них показано - 0"));
    Activate(form1_.get());  // as the window manager does when the dialog closes
    // Shift+Tab from Max commits it, and the -5 becomes 0.
    QTest::keyClick(form1_->RSpin_Max, Qt::Key_Backtab);
    QCOMPARE(form1_->RSpin_Max->text(), QStringLiteral("0"));
  }

  void focusStartsOnTheLanguageAndTabFollowsTheWindowsOrder() {
    // Lang=1 makes item 1 the checked language, so it is the first to take the focus.
    WriteFile(QStringLiteral("Tallyvane.ini"), "[Option]\r\nLang=1\r\nSort=0\r\n");
    Start();
    QCOMPARE(QApplication::focusWidget(), form1_->RGr1->Item(1));  // the checked item
    // The expected Tab order, from the checked language item to the list. The sort group is
    // entered at item 0 because Sort=0 checks that item.
    const QList<QWidget*> chain = {form1_->RGr1->Item(1), form1_->Cmb_Phrases,   form1_->Chk_Yo,        form1_->Chk_Lemmas,
                                   form1_->But_LemmaList, form1_->Chk_Stop,      form1_->But_StopList,
                                   form1_->RSpin_Min,     form1_->RSpin_Max,     form1_->RSpin_Rep,
                                   form1_->RGr2->Item(0), form1_->Edit_Find,     form1_->LBox};
    // Each Tab must reach the next widget in the chain.
    for (qsizetype i = 1; i < chain.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), chain[i]);
    }
    // Shift+Tab walks the same chain back, from the next-to-last entry to the first.
    for (qsizetype i = chain.size() - 2; i >= 0; --i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
      QCOMPARE(QApplication::focusWidget(), chain[i]);
    }
    // The arrow keys move the choice; the group is still entered by its checked item.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Down from item 1 moves to item 2 and checks it.
    QCOMPARE(form1_->RGr1->ItemIndex(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // Leaving the group and coming back with Shift+Tab lands on the newly checked item 2.
    QCOMPARE(QApplication::focusWidget(), form1_->RGr1->Item(2));
  }

  // In the list the arrows move from row to row; Tab and Shift+Tab leave it.
  void tabLeavesTheListAndTheFindFieldLeadsIntoIt() {
    Start();
    // Six words give five rows in the order they are met, "один" counted twice.
    OpenText(QStringLiteral("один два три четыре пять один"));
    form1_->LBox->setFocus();
    form1_->LBox->setCurrentIndex(form1_->LBox->model()->index(0, 0));
    QTest::keyClick(form1_->LBox, Qt::Key_Down);
    QTest::keyClick(form1_->LBox, Qt::Key_Down);
    // Two Down presses from row 0 reach row 2.
    QCOMPARE(form1_->LBox->currentIndex().row(), 2);
    QTest::keyClick(form1_->LBox, Qt::Key_Tab);
    // Tab leaves the list, and the focus stays inside the main window.
    QVERIFY(QApplication::focusWidget() != form1_->LBox);
    QVERIFY(form1_->isAncestorOf(QApplication::focusWidget()));
    form1_->LBox->setFocus();
    QTest::keyClick(form1_->LBox, Qt::Key_Backtab);
    // Shift+Tab from the list goes to the find field, which stands before it in the order.
    QCOMPARE(QApplication::focusWidget(), form1_->Edit_Find);
    QVERIFY(form1_->LBox->alternatingRowColors());  // rows shaded in turn

    // Down from the find field goes to the first word found; Enter opens where it occurs.
    form1_->LBox->setCurrentIndex({});
    form1_->Edit_Find->setFocus();
    form1_->Edit_Find->setText(QStringLiteral("тр"));  // typed: keyClicks knows only ASCII
    // Of the five words only "три" holds "тр", so the filtered list has one row.
    QTRY_COMPARE(form1_->LBox->model()->rowCount(), 1);
    QTest::keyClick(form1_->Edit_Find, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), form1_->LBox);
    QCOMPARE(form1_->LBox->currentIndex().row(), 0);
    form1_->Edit_Find->setFocus();
    // Return in the find field opens the concordance of the row found, with its one occurrence.
    QTest::keyClick(form1_->Edit_Find, Qt::Key_Return);
    ConcordanceWindow* window = FinishedConcordance();
    QVERIFY(window);
    QCOMPARE(window->Model()->rowCount(), 1);
    // Escape closes the concordance; Tab leaves its table.
    window->show();
    Activate(window);
    window->View->setFocus();
    QTest::keyClick(window->View, Qt::Key_Tab);
    // Tab moves the focus out of the concordance's table; Escape then works from whatever holds
    // it.
    QVERIFY(QApplication::focusWidget() != window->View);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
  }

  // The menu bar holds every command with its key; «Недавние файлы» the
  // files opened last, kept in the settings; the status bar names the text.
  void theMenusHoldTheCommandsAndTheFilesOpenedLast() {
    Start();
    QStringList items;
    // Each menu's items, separators skipped, written as the text without its accelerator
    // ampersand, a bar, then the shortcut, which is empty when there is none.
    for (QAction* menu : form1_->MenuBar->actions()) {
      for (QAction* item : menu->menu()->actions()) {
        if (!item->isSeparator()) items << QString(item->text()).remove(u'&') + u'|' + item->shortcut().toString();
      }
    }
    QCOMPARE(items, (QStringList{QStringLiteral("Открыть…|F3"), QStringLiteral("Открыть папку…|Ctrl+Shift+O"),
                                 QStringLiteral("Открыть в кодировке…|Shift+F3"),
                                 QStringLiteral("Недавние файлы|"), QStringLiteral("Вставить из буфера|F4"),
                                 QStringLiteral("Сохранить…|F2"), QStringLiteral("График…|Ctrl+G"),
                                 QStringLiteral("Сравнить с…|"), QStringLiteral("Сравнить с папкой…|"),
                                 QStringLiteral("Выход|F5"),
                                 QStringLiteral("Копировать|Ctrl+C"), QStringLiteral("Найти|Ctrl+F"),
                                 QStringLiteral("Выделить всё|Ctrl+A"), QStringLiteral("Помощь|F1"),
                                 QStringLiteral("О программе|")}));
    // Nothing has been opened yet, so the recent-files submenu starts disabled.
    QVERIFY(!form1_->Menu_Recent->isEnabled());
    // first.txt is opened twice, around second.txt; each file's text is its own name.
    for (const QString& name : {QStringLiteral("first.txt"), QStringLiteral("second.txt"), QStringLiteral("first.txt")}) {
      WriteFile(name, name.toLatin1());
      dialogs_.openAnswers.push_back(Path(name));
      QTest::keyClick(form1_.get(), Qt::Key_F3);
      Counted();
    }
    // The status label names the last file and the code page it was read in.
    QCOMPARE(form1_->Lab_Source->text(), QStringLiteral("first.txt — Кодировка: Windows-1251"));
    const auto recent = [this] {
      QStringList files;
      // Each recent item carries the file's full path in its tooltip.
      for (QAction* item : form1_->Menu_Recent->actions()) files << item->toolTip();
      return files;
    };
    // Reopening first.txt moves it to the front without a second entry: two entries, most recent
    // first.
    QCOMPARE(recent(), (QStringList{Path(QStringLiteral("first.txt")), Path(QStringLiteral("second.txt"))}));
    // Ctrl+A and Ctrl+C from anywhere in the window copy the whole list.
    form1_->RGr1->Item(2)->setFocus();
    QTest::keyClick(form1_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form1_.get(), Qt::Key_C, Qt::ControlModifier);
    // Ctrl+A selects every row and Ctrl+C copies word, tab and count per row, each line ending in
    // a newline; "first.txt" was counted as the two words "first" and "txt".
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("first\t1\ntxt\t1\n"));
    form1_->close();
    // The most recent file is written first, as File1 under the Recent section.
    QVERIFY(ReadFile(QStringLiteral("Tallyvane.ini")).contains("[Recent]\r\nFile1=" + Path(QStringLiteral("first.txt")).toUtf8()));

    // A restart: both windows are destroyed and rebuilt from the settings just written.
    cleanup();
    Start();
    QCOMPARE(recent(), (QStringList{Path(QStringLiteral("first.txt")), Path(QStringLiteral("second.txt"))}));
    // The second recent entry is second.txt; triggering it counts that file and moves it to the
    // front.
    form1_->Menu_Recent->actions().at(1)->trigger();
    Counted();
    QCOMPARE(Shown(), (QStringList{QStringLiteral("second                  1"), QStringLiteral("txt                     1")}));
    QCOMPARE(recent().first(), Path(QStringLiteral("second.txt")));
    // The about command shows its text through the Information seam.
    form1_->about1->trigger();
    QVERIFY(dialogs_.informations.last().contains(QStringLiteral("GNU GPL")));
  }

  void theSummaryAndLongCountsShowEveryCharacter() {
    Start();
    QString text;
    // 1,234,567 copies of "a" and 12 long words of different lengths make 1,234,579 words, 13 of
    // them different.
    for (int i = 0; i < 1234567; ++i) text += QStringLiteral("a ");
    for (int i = 0; i < 12; ++i) text += QStringLiteral("длинноедлинноеслово%1 ").arg(QString(i + 1, u'ы'));
    OpenText(text);
    const QString summary = form1_->Lab_Count->text();
    // Digits grouped on screen; the window's own font, the summary wrapped rather than set smaller.
    QCOMPARE(summary, QStringLiteral("Всего слов - 1\u00A0234\u00A0579, из них показано - 13"));
    QCOMPARE(form1_->Lab_Count->font(), form1_->font());
    form1_->Edit_Find->setText(QStringLiteral("a"));
    // A find appends the number of rows found to the summary; the list is filtered off the
    // keystroke, hence the retry.
    QTRY_VERIFY(form1_->Lab_Count->text().endsWith(QStringLiteral(", найдено 1")));
    // The summary label is at least as tall as its wrapped text needs at its current width.
    QTRY_VERIFY(form1_->Lab_Count->height() >= form1_->Lab_Count->heightForWidth(form1_->Lab_Count->width()));
    form1_->Edit_Find->clear();
    const QStringList lines = Shown();
    // The top row, met first, keeps all seven digits of its count.
    QCOMPARE(lines.first(), QStringLiteral("a                     1234567"));
    CheckCountsWhole();
  }

  void theWindowGrowsWithItsListAndKeepsItsPlace() {
    Start();
    // Window size and list size are taken before the resize, and the list must grow by exactly
    // what the window does.
    const QSize first = form1_->size();
    const int listWidth = form1_->LBox->width(), listHeight = form1_->LBox->height();
    form1_->resize(first + QSize(300, 200));
    // The layout runs after the resize, hence the retry.
    QTRY_COMPARE(form1_->LBox->width(), listWidth + 300);
    QCOMPARE(form1_->LBox->height(), listHeight + 200);
    QCOMPARE(form1_->RGr1->width(), form1_->GBox->width());  // the options keep their column
    // Never smaller than what its controls need.
    form1_->resize(100, 100);
    // Asking for 100 by 100 gives the larger of the minimum size hint and any minimum size set.
    QCOMPARE(form1_->size(), form1_->minimumSizeHint().expandedTo(form1_->minimumSize()));
    form1_->resize(first + QSize(120, 80));
    form1_->move(40, 30);
    // The size and place before closing; closing writes them to the settings and the next Start
    // restores them exactly.
    const QRect place = form1_->geometry();
    form1_->close();
    Start();
    QCOMPARE(form1_->geometry(), place);
    QCOMPARE(form1_->pos(), QPoint(40, 30));
    form1_->showMaximized();
    QTRY_VERIFY(form1_->isMaximized());
    form1_->close();
    // A maximised window is saved as such, and the next start shows it maximised again.
    QVERIFY(ReadFile(QStringLiteral("Tallyvane.ini")).contains("Maximized=1"));
    Start();
    QTRY_VERIFY(form1_->isMaximized());
  }

  // Every label, button and choice shows its whole text with the fonts of
  // plain and other desktops, at the sizes they use.
  void everyTextIsWholeWithAnyFontAndSize_data() {
    // One row for each of two font families at each of 9 to 12 points.
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    for (const char* family : {"DejaVu Sans", "Liberation Sans"}) {
      for (int points : {9, 10, 11, 12}) {
        // Points become pixels at 96 dpi, rounded to nearest by adding 36 before dividing by 72: 9
        // pt gives 900 / 72 = 12 px, 10 pt gives 996 / 72 = 13 px, 12 pt gives exactly 16 px.
        QTest::newRow(qPrintable(QStringLiteral("%1 %2 pt").arg(QLatin1String(family)).arg(points)))
            << QString::fromLatin1(family) << (points * 96 + 36) / 72;
      }
    }
  }
  void everyTextIsWholeWithAnyFontAndSize() {
    QFETCH(QString, family);
    QFETCH(int, pixels);
    Start();
    QFont font(family);
    font.setPixelSize(pixels);
    // The font goes to the window and, separately, to the list; the window is then grown to its
    // new minimum so every control can take the size it asks for.
    form1_->setFont(font);
    form1_->LBox->setFont(font);
    form1_->resize(form1_->size().expandedTo(form1_->minimumSizeHint()));
    QCoreApplication::processEvents();
    // Waits until the layout has a valid geometry before measuring anything.
    QTRY_VERIFY(form1_->layout()->geometry().isValid());
    for (QLabel* label : form1_->findChildren<QLabel*>()) {
      // The summary label is skipped: it wraps rather than fitting on one line.
      if (label == form1_->Lab_Count || label->text().isEmpty()) continue;
      QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
               qPrintable(label->text()));
    }
    for (QAbstractButton* button : form1_->findChildren<QAbstractButton*>()) {
      if (button->text().isEmpty()) continue;
      // A button narrower or lower than its size hint would cut its text.
      QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
      QVERIFY2(button->sizeHint().height() <= button->height(), qPrintable(button->text()));
    }
    for (QGroupBox* box : form1_->findChildren<QGroupBox*>()) {
      // A group box narrower than its minimum would squeeze its items.
      QVERIFY2(box->minimumSizeHint().width() <= box->width(), qPrintable(box->title()));
    }
    // The help text needs no scrolling sideways.
    QVERIFY(form2_->Memo1->horizontalScrollBar()->maximum() == 0);
    // With the list long enough to scroll, the counts keep clear of the scroll bar.
    QString many;
    for (int i = 0; i < 300; ++i) {
      // Each word is "слово", 1 to 26 letters "я" and one of the four letters "а" to "г", repeated
      // 1 to 7 times, so counts of different widths fill a list long enough to scroll.
      many += QStringLiteral("слово%1 ").arg(QString(i % 26 + 1, u'я') + QChar(u'а' + i % 4)).repeated(i % 7 + 1);
    }
    OpenText(many);
    QTRY_VERIFY(form1_->LBox->verticalScrollBar()->isVisible());
    CheckCountsWhole();
    // A count of ten million and more still shows every digit.
    OpenText(QString(QStringLiteral("a ")).repeated(10000000) + QStringLiteral("b"));
    QCOMPARE(form1_->LBox->model()->index(0, ReportModel::CountColumn).data().toString(),
             QStringLiteral("10\u00A0000\u00A0000"));
    CheckCountsWhole();
  }

  void findShowsTheWordsHoldingTheTypedLetters() {
    Start();
    // Alphabetical order, so each expected list below is in that order.
    form1_->RGr2->SetItemIndex(soAlphabet);
    OpenText(QStringLiteral("Кот котёнок скот кит кот Cat scatter"));
    const QString summary = form1_->Lab_Count->text();
    // Ctrl+F moves the focus to the find field.
    QTest::keyClick(form1_.get(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), form1_->Edit_Find);
    struct Case {
      QString typed;
      QStringList words;
    };
    // Plain letters match anywhere in a word, whatever their case; a pattern with "?" or "*" must
    // match the whole word, so "к?т" finds кит and кот but not скот, and "*от" finds кот and скот
    // but not котёнок. "с*т" uses a Cyrillic letter, so the Latin "scatter" does not match it.
    const Case cases[] = {
        {QStringLiteral("КОТ"), {QStringLiteral("кот"), QStringLiteral("котёнок"), QStringLiteral("скот")}},
        {QStringLiteral("к?т"), {QStringLiteral("кит"), QStringLiteral("кот")}},
        {QStringLiteral("с*т"), {QStringLiteral("скот")}},
        {QStringLiteral("*от"), {QStringLiteral("кот"), QStringLiteral("скот")}},
        {QStringLiteral("cat"), {QStringLiteral("cat"), QStringLiteral("scatter")}},
        {QStringLiteral("я"), {}},
        {QStringLiteral("7"), {}},
    };
    for (const Case& c : cases) {
      form1_->Edit_Find->clear();
      form1_->Edit_Find->insert(c.typed);  // as typed: the test's keys are ASCII only
      QStringList words;
      // The word is the line's text up to its first space.
      for (const QString& line : Shown()) words << line.section(u' ', 0, 0);
      QCOMPARE(words, c.words);
      // Each find adds ", найдено N", N being the rows found, to the summary taken before.
      QCOMPARE(form1_->Lab_Count->text(), summary + QStringLiteral(", найдено %1").arg(c.words.size()));
    }
    QTest::keyClick(form1_->Edit_Find, Qt::Key_Escape);  // clears the field: every word again
    QCOMPARE(form1_->Edit_Find->text(), QString());
    // After Escape all six different words are listed again and the summary is back to its plain
    // form.
    QCOMPARE(Shown().size(), 6);
    QCOMPARE(form1_->Lab_Count->text(), summary);
  }

  // A list too long to search at once is searched off the window's thread;
  // the field keeps taking letters meanwhile, and the latest text wins.
  void findInALongListKeepsTheWindowGoing() {
    Start();
    // More words than are searched at once, so this search runs off the window's thread.
    OpenText(DistinctWords(int(WordFinder::kSearchedAtOnce) + 1000, QString()));
    // Two bursts of typing: a search for "ab" may still be running when "abcd" is complete, and
    // only the last search's result may remain.
    QTest::keyClicks(form1_->Edit_Find, QStringLiteral("ab"));
    QTest::keyClicks(form1_->Edit_Find, QStringLiteral("cd"));
    QTRY_VERIFY(form1_->Lab_Count->text().endsWith(QStringLiteral(", найдено 1")));
    // "abcd" is the word DistinctWords writes for i = 54106, its digits 0, 1, 2, 3 read lowest
    // first, and the only four-letter word that can hold those four letters.
    QCOMPARE(Shown(), QStringList{QStringLiteral("abcd                    1")});
  }

  void selectedRowsAreCopiedAsWordsAndCounts() {
    Start();
    form1_->RGr2->SetItemIndex(soCount);
    // By count: ёж 3, кот 2, the 1, so rows 0 and 2 are ёж and the.
    OpenText(QStringLiteral("ёж ёж ёж кот кот the"));
    WordListView* list = form1_->LBox;
    list->setFocus();
    // Whole rows 0 and 2 are added to the selection, leaving the row for кот out.
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(list->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    // Only the selected rows are copied, in list order, word and count separated by a tab.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ёж\t3\nthe\t1\n"));
    // The context menu offers the same.
    bool offered = false;
    // The context menu runs its own event loop until it closes. This zero-delay timer fires inside
    // that loop, checks the first item's text and shortcut and closes the menu, so sendEvent below
    // can return.
    QTimer::singleShot(0, this, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu);
      const QAction* first = menu->actions().first();
      offered = QString(first->text()).remove(u'&') == QStringLiteral("Копировать") &&
                first->shortcut() == QKeySequence(QKeySequence::Copy);
      menu->close();
    });
    // A keyboard-style context menu event sent straight to the list's viewport, where the list
    // receives it.
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(10, 10), list->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(list->viewport(), &menuEvent);
    QVERIFY(offered);
  }

  // The concordance window the list opened last, once its search is done.
  ConcordanceWindow* FinishedConcordance() {
    // Concordance windows are children of the main window, and the last one found is taken as the
    // newest.
    const QList<ConcordanceWindow*> windows = form1_->findChildren<ConcordanceWindow*>();
    if (windows.isEmpty()) return nullptr;
    ConcordanceWindow* window = windows.last();
    // Waits for its search to end within QtTest's default time; a search still running after that
    // yields nullptr.
    if (!QTest::qWaitFor([window] { return !window->Searching(); })) return nullptr;
    return window;
  }
  // Each row's cells joined by "|": line, left context, word, right context and, for a text of
  // several files, the file.
  static QStringList ContextRows(const ConcordanceWindow* window) {
    QStringList rows;
    const QAbstractItemModel* model = window->Model();
    for (int row = 0; row < model->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < model->columnCount(); ++column) cells << model->index(row, column).data().toString();
      rows << cells.join(u'|');
    }
    return rows;
  }
  // The concordance Return in the list opens for the word on `row`, once it has searched.
  ConcordanceWindow* ConcordanceOfRow(int row) {
    WordListView* list = form1_->LBox;
    list->setFocus();
    // Makes the word cell of the row current so that Return opens its concordance.
    list->setCurrentIndex(list->model()->index(row, ReportModel::WordColumn));
    QTest::keyClick(list, Qt::Key_Return);
    return FinishedConcordance();
  }
  ConcordanceWindow* ConcordanceOf(const QString& word) { return ConcordanceOfRow(RowOf(word)); }
  // The row whose word cell equals the word exactly, or -1 when none does.
  int RowOf(const QString& word) {
    const QAbstractItemModel* model = form1_->LBox->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      if (model->index(row, ReportModel::WordColumn).data().toString() == word) return row;
    }
    return -1;
  }

  void aRowOpensWhereItsWordOccurs() {
    Start();
    form1_->RGr2->SetItemIndex(soCount);
    OpenText(QStringLiteral("Стол стоял.\r\nНа столе — СТОЛ\rи стол, и стул\n"));
    WordListView* list = form1_->LBox;
    ConcordanceWindow* window = ConcordanceOf(QStringLiteral("стол"));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // A line for each occurrence the list counts, aligned on the word, line breaks marked.
    QCOMPARE(ContextRows(window),
             (QStringList{QStringLiteral("1||Стол| стоял.↵На столе — СТОЛ↵и стол, и стул↵"),
                          QStringLiteral("2|Стол стоял.↵На столе — |СТОЛ|↵и стол, и стул↵"),
                          QStringLiteral("3|Стол стоял.↵На столе — СТОЛ↵и |стол|, и стул↵")}));
    QCOMPARE(window->windowTitle(), QStringLiteral("Где встречается «стол» — 3 вхождения"));
    QCOMPARE(window->Lab_Status->text(), QStringLiteral("«стол» в «text.txt»: 3 вхождения"));
    // The list's count for the word agrees with the concordance's three lines.
    QCOMPARE(list->model()->index(RowOf(QStringLiteral("стол")), ReportModel::CountColumn).data().toString(),
             QStringLiteral("3"));

    // Sorted by the word to the left: none, «и», «столе».
    window->Combo_Order->setCurrentIndex(int(ContextOrder::Left1));
    QCOMPARE(window->Model()->index(0, ConcordanceModel::LineColumn).data().toString(), QStringLiteral("1"));
    QCOMPARE(window->Model()->index(1, ConcordanceModel::LineColumn).data().toString(), QStringLiteral("3"));
    QCOMPARE(window->Model()->index(2, ConcordanceModel::LineColumn).data().toString(), QStringLiteral("2"));

    // A narrower context reads the text again.
    window->Combo_Order->setCurrentIndex(int(ContextOrder::Place));
    window->Spin_Width->setValue(5);
    QTRY_COMPARE(ContextRows(window), (QStringList{QStringLiteral("1||Стол| стоя"), QStringLiteral("2|ле — |СТОЛ|↵и ст"),
                                                   QStringLiteral("3|ОЛ↵и |стол|, и с")}));
    // Searching again at the new width reuses the same window.
    QVERIFY(FinishedConcordance() == window);

    // Selected lines are copied as TSV; all are saved as aligned text or TSV.
    window->View->setFocus();
    window->View->selectRow(1);
    QTest::keyClick(window->View, Qt::Key_C, Qt::ControlModifier);
    // The selected row is copied as TSV: line, left, word and right.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("2\tле — \tСТОЛ\t↵и ст\n"));
    // Two names queued: the first save uses the Aligned format init left, the second the TSV
    // format set just after it.
    dialogs_.saveAnswers = {Path(QStringLiteral("aligned.txt")), Path(QStringLiteral("lines.tsv"))};
    QTest::mouseClick(window->But_Save, Qt::LeftButton);
    dialogs_.contextsFormat = ContextFormat::Tsv;
    QTest::mouseClick(window->But_Save, Qt::LeftButton);
    // The aligned file right-aligns the line number and the left context so each word starts in
    // the same column.
    QCOMPARE(QString::fromUtf8(ReadFile(QStringLiteral("aligned.txt"))),
             QStringLiteral("      1         Стол   стоя\n"
                            "      2  ле —   СТОЛ  ↵и ст\n"
                            "      3  ОЛ↵и   стол  , и с\n"));
    QCOMPARE(QString::fromUtf8(ReadFile(QStringLiteral("lines.tsv"))),
             QStringLiteral("1\t\tСтол\t стоя\n2\tле — \tСТОЛ\t↵и ст\n3\tОЛ↵и \tстол\t, и с\n"));
    window->close();
  }

  // A folder whose files are in three encodings, counted as one text: the
  // concordance searches each file in turn, names each line's file and its
  // line there, orders, copies and saves across the files, and never lets
  // a context run from one file into the next.
  void aConcordanceOfAFolderNamesEachLinesFile() {
    Start();
    QDir(dir_.path()).mkpath(QStringLiteral("mixed/sub"));
    // Three files in three encodings: a.txt in Windows-1251, b.txt in UTF-8 and sub/c.txt in
    // UTF-16 with a byte-order mark.
    WriteFile(QStringLiteral("mixed/a.txt"), Cp1251(QStringLiteral("Мой стол стоял.\nСтарый стол")));
    WriteFile(QStringLiteral("mixed/b.txt"), QStringLiteral("стол у окна").toUtf8());
    const QString c = QStringLiteral("Стул.\r\nНовый стол, старый стул");
    WriteFile(QStringLiteral("mixed/sub/c.txt"),
              QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(c.utf16()), c.size() * 2));
    dialogs_.folderAnswers.push_back(Path(QStringLiteral("mixed")));
    // Ctrl+Shift+O counts the queued folder as one text.
    QTest::keyClick(form1_.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    Counted();
    ConcordanceWindow* window = ConcordanceOf(QStringLiteral("стол"));
    QVERIFY(window);
    QVERIFY(dialogs_.errors.isEmpty());
    // Line, left, word, right, and the file, which the window shows first.
    QCOMPARE(ContextRows(window), (QStringList{QStringLiteral("1|Мой |стол| стоял.↵Старый стол|a.txt"),
                                               QStringLiteral("2|Мой стол стоял.↵Старый |стол||a.txt"),
                                               QStringLiteral("1||стол| у окна|b.txt"),
                                               QStringLiteral("2|Стул.↵Новый |стол|, старый стул|sub/c.txt")}));
    // The file column is headed «Файл».
    QCOMPARE(window->Model()->headerData(ConcordanceModel::FileColumn, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Файл"));
    // The file column is shown at visual position 0, though the rows above list it last.
    QCOMPARE(window->View->horizontalHeader()->logicalIndex(0), int(ConcordanceModel::FileColumn));
    // Three files and four occurrences in the status line.
    QCOMPARE(window->Lab_Status->text(), QStringLiteral("«стол» в 3 файлах: 4 вхождения"));

    // By the word to the right, across the files: none, «старый», «стоял», «у».
    window->Combo_Order->setCurrentIndex(int(ContextOrder::Right1));
    QStringList byRight;
    // Each sorted row read back as file:line.
    for (int row = 0; row < 4; ++row) {
      byRight << window->Model()->index(row, ConcordanceModel::FileColumn).data().toString() + QLatin1Char(':') +
                     window->Model()->index(row, ConcordanceModel::LineColumn).data().toString();
    }
    QCOMPARE(byRight, (QStringList{QStringLiteral("a.txt:2"), QStringLiteral("sub/c.txt:2"),
                                   QStringLiteral("a.txt:1"), QStringLiteral("b.txt:1")}));

    // Copied and saved, each line names its file.
    window->Spin_Width->setValue(6);
    QTRY_COMPARE(window->Model()->index(0, ConcordanceModel::LeftColumn).data().toString(), QStringLiteral("тарый "));
    // The narrower search ran in the same window.
    QVERIFY(FinishedConcordance() == window);
    window->View->setFocus();
    window->View->selectRow(3);
    QTest::keyClick(window->View, Qt::Key_C, Qt::ControlModifier);
    // A copied row starts with its file, then line, left, word and right.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("b.txt\t1\t\tстол\t у окн\n"));
    dialogs_.saveAnswers = {Path(QStringLiteral("aligned.txt")), Path(QStringLiteral("lines.tsv"))};
    dialogs_.contextsFormat = ContextFormat::Aligned;
    QTest::mouseClick(window->But_Save, Qt::LeftButton);
    dialogs_.contextsFormat = ContextFormat::Tsv;
    QTest::mouseClick(window->But_Save, Qt::LeftButton);
    // Saved lines follow the order on screen, by the right-hand word, not the order of the files.
    QCOMPARE(QString::fromUtf8(ReadFile(QStringLiteral("lines.tsv"))),
             QStringLiteral("a.txt\t2\tтарый \tстол\t\n"
                            "sub/c.txt\t2\tНовый \tстол\t, стар\n"
                            "a.txt\t1\tМой \tстол\t стоял\n"
                            "b.txt\t1\t\tстол\t у окн\n"));
    // The aligned file pads each file name to a fixed width before the line number.
    QCOMPARE(QString::fromUtf8(ReadFile(QStringLiteral("aligned.txt"))),
             QStringLiteral("a.txt            2  тарый   стол  \n"
                            "sub/c.txt        2  Новый   стол  , стар\n"
                            "a.txt            1    Мой   стол   стоял\n"
                            "b.txt            1          стол   у окн\n"));

    // «Где в тексте»: a strip for each file, a tick's line named by its file.
    QTest::mouseClick(window->But_Where, Qt::LeftButton);
    // The dispersion window opens as a child of the concordance.
    auto* where = window->findChild<DispersionWindow*>();
    QVERIFY(where);
    // The chart is ready once finding has stopped and a chart is shown.
    QTRY_VERIFY(!where->Finding() && where->View->Shown());
    const auto& chart = std::get<DispersionChart>(*where->View->Shown());
    QCOMPARE(chart.strips.size(), std::size_t(3));
    QCOMPARE(chart.strips[2].name, std::string("sub/c.txt"));
    QCOMPARE(chart.strips[2].occurrences.size(), std::size_t(1));
    QCOMPARE(chart.strips[2].occurrences[0].line, std::uint64_t(2));
    // Emitted as the view does on a click: strip 2, its occurrence 0.
    emit where->View->TickClicked(TickHit{2, 0});
    QVERIFY(where->Lab_Line->text().startsWith(QStringLiteral("sub/c.txt, строка 2: ")));
    where->close();

    // One file changed in place: its line is told of and not shown, the other files' lines still are.
    QFile changed(Path(QStringLiteral("mixed/b.txt")));
    // b.txt is rewritten in place; the rows are read from the files again when shown.
    QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("another text");
    changed.close();
    // Only b.txt's row loses its context and shows "?" for the word; the other files' rows stay as
    // they were.
    QCOMPARE(ContextRows(window), (QStringList{QStringLiteral("2|тарый |стол||a.txt"),
                                               QStringLiteral("2|Новый |стол|, стар|sub/c.txt"),
                                               QStringLiteral("1|Мой |стол| стоял|a.txt"), QStringLiteral("1||?||b.txt")}));
    QTRY_COMPARE(window->Lab_Status->text(),
                 QStringLiteral("Cannot show the lines of %1: the file has changed since it was searched.")
                     .arg(Path(QStringLiteral("mixed/b.txt"))));
    window->close();
  }

  // Each file's phrases apart: none joins the end of one file to the start of the next.
  void thePhrasesOfSeveralFilesStopWhereEachFileDoes() {
    Start();
    // By count. The two files split "Старый кот" between them: the first ends in "Мой старый", the
    // second starts with "кот".
    form1_->RGr2->SetItemIndex(soCount);
    WriteFile(QStringLiteral("phrases-a.txt"), Cp1251(QStringLiteral("Старый кот спал. Мой старый")));
    WriteFile(QStringLiteral("phrases-b.txt"), Cp1251(QStringLiteral("кот ел.")));
    dialogs_.openManyAnswers.push_back({Path(QStringLiteral("phrases-a.txt")), Path(QStringLiteral("phrases-b.txt"))});
    QTest::keyClick(form1_.get(), Qt::Key_F3);
    Counted();
    // Builds a line as the report formats it: the phrase to Windows-1251, through ReportLine, and
    // back to UTF-8.
    const auto line = [](const QString& phrase, int count) {
      return QString::fromStdString(cp1251::ToUtf8(ReportLine(cp1251::FromUtf8(phrase.toStdString()), count)));
    };
    // Index 1 lists phrases of two words.
    form1_->Cmb_Phrases->setCurrentIndex(1);
    QTRY_VERIFY(Shown().contains(line(QStringLiteral("кот ел"), 1)));
    // Four phrases, each counted once: "старый кот", "кот спал" and "мой старый" from the first
    // file, "кот ел" from the second. The full stop keeps "спал. Мой" out, and "старый кот" would
    // have counted 2 had the files been joined.
    QCOMPARE(Shown().size(), 4);
    for (const QString& phrase : {QStringLiteral("старый кот"), QStringLiteral("кот спал"), QStringLiteral("мой старый")}) {
      QVERIFY2(Shown().contains(line(phrase, 1)), qPrintable(phrase));
    }
    QVERIFY(dialogs_.errors.isEmpty());
  }

  // Contexts show the characters of the text as written, from a UTF-8 file
  // and from the clipboard, though the count reads them in the code page.
  // Lines are cut from the file as they are shown: a file changed since the
  // search is told of, in the window, on copy, save and ordering, never shown.
  void aConcordanceTellsOfItsFileChangedSinceTheSearch() {
    Start();
    OpenText(QStringLiteral("один стол, два стола, один стул"));
    ConcordanceWindow* window = ConcordanceOf(QStringLiteral("один"));
    QVERIFY(window);
    QCOMPARE(ContextRows(window), (QStringList{QStringLiteral("1||один| стол, два стола, один стул"),
                                               QStringLiteral("1|один стол, два стола, |один| стул")}));
    QFile file(Path(QStringLiteral("text.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));  // the same file, written over
    file.write(Cp1251(QStringLiteral("совсем другой текст")));
    file.close();
    // The message each refused action reports.
    const QString changed = QStringLiteral("Cannot show the lines of %1: the file has changed since it was searched.")
                                .arg(Path(QStringLiteral("text.txt")));
    // Both rows lose their contexts and show "?" for the word.
    QCOMPARE(ContextRows(window), (QStringList{QStringLiteral("1||?|"), QStringLiteral("1||?|")}));
    QTRY_COMPARE(window->Lab_Status->text(), changed);
    // A known clipboard text, so a copy that put anything there would show.
    QGuiApplication::clipboard()->setText(QStringLiteral("как было"));
    window->View->setFocus();
    window->View->selectRow(0);
    QTest::keyClick(window->View, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("как было"));
    dialogs_.saveAnswers.push_back(Path(QStringLiteral("lines.txt")));
    // The save takes the queued name but writes no file.
    window->SaveClick();
    QVERIFY(!QFile::exists(Path(QStringLiteral("lines.txt"))));
    // Reordering needs the lines as well and ends with the same refusal.
    window->Combo_Order->setCurrentIndex(1);
    QTRY_VERIFY(!window->Ordering());
    // Three identical errors: one each for copy, save and reorder.
    QCOMPARE(dialogs_.errors, (QStringList{changed, changed, changed}));
    window->close();
  }

  void aConcordanceShowsTheTextAsItIsWritten() {
    Start();
    // A word with a combining accent, a decomposed é, Greek, Chinese and an emoji, then a second
    // line with the same word unaccented.
    const QString text = QStringLiteral("он сказа\u0301л: cafe\u0301, \u03BA\u03B1\u03C6\u03AD\u03C2 \u6771\u4EAC "
                                         "\U0001F600\nон сказал");
    WriteFile(QStringLiteral("text.txt"), text.toUtf8());
    dialogs_.openAnswers.push_back(Path(QStringLiteral("text.txt")));
    QTest::keyClick(form1_.get(), Qt::Key_F3);
    Counted();
    WordListView* list = form1_->LBox;
    // The counted form "сказал" drops the combining accent, so both spellings fall in one row.
    ConcordanceWindow* window = ConcordanceOf(QStringLiteral("сказал"));
    QVERIFY(window);
    const QString written = QStringLiteral("cafe\u0301, \u03BA\u03B1\u03C6\u03AD\u03C2 \u6771\u4EAC \U0001F600");
    // The contexts show the accent and every other character as stored, the line break marked ↵.
    QCOMPARE(ContextRows(window), (QStringList{QStringLiteral("1|он |сказа\u0301л|: ") + written + QStringLiteral("↵он сказал"),
                                               QStringLiteral("2|он сказа\u0301л: ") + written + QStringLiteral("↵он |сказал|")}));
    window->View->setFocus();
    window->View->selectRow(0);
    QTest::keyClick(window->View, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("1\tон \tсказа\u0301л\t: ") + written + QStringLiteral("↵он сказал\n"));
    window->close();

    // The pasted text, as it was pasted.
    Activate(form1_.get());
    // The same text through the clipboard: F4 counts it with no file behind it.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(form1_.get(), Qt::Key_F4);
    Counted();
    list->setFocus();
    // "cafe" is the counted form of the decomposed café, and its one occurrence is shown with its
    // mark.
    list->setCurrentIndex(list->model()->index(RowOf(QStringLiteral("cafe")), 0));
    QTest::keyClick(list, Qt::Key_Return);
    window = FinishedConcordance();
    QVERIFY(window);
    QCOMPARE(ContextRows(window), (QStringList{QStringLiteral("1|он сказа\u0301л: |cafe\u0301|, \u03BA\u03B1\u03C6\u03AD\u03C2 "
                                                              "\u6771\u4EAC \U0001F600↵он сказал")}));
    window->close();
  }

  void aConcordanceReadsThePasteAgainAndNamesAFileGone() {
    Start();
    form1_->RGr2->SetItemIndex(soAlphabet);
    // The text as it was counted, though the clipboard has changed since.
    QGuiApplication::clipboard()->setText(QStringLiteral("кот и пёс\nпёс и кот\nещё кот"));
    QTest::keyClick(form1_.get(), Qt::Key_F4);
    Counted();
    QGuiApplication::clipboard()->setText(QStringLiteral("другое"));
    WordListView* list = form1_->LBox;
    // Several rows: one window, one reading, every word's lines.
    list->selectionModel()->select(list->model()->index(RowOf(QStringLiteral("кот")), 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(list->model()->index(RowOf(QStringLiteral("пёс")), 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->setFocus();
    // Enter opens one window for every selected word: кот three times and пёс twice, 5 lines.
    QTest::keyClick(list, Qt::Key_Enter);
    ConcordanceWindow* window = FinishedConcordance();
    QVERIFY(window);
    QCOMPARE(window->Model()->rowCount(), 5);
    QCOMPARE(window->Lab_Status->text(), QStringLiteral("«кот», «пёс» в «Буфер обмена»: 5 вхождений"));
    window->close();
    // A closed concordance is destroyed, not only hidden.
    QVERIFY(QTest::qWaitFor([this] { return form1_->findChildren<ConcordanceWindow*>().isEmpty(); }));  // closed is gone

    // A double click opens the row it falls on.
    Activate(form1_.get());
    OpenText(QStringLiteral("один два один"));
    const QRect cell = list->visualRect(list->model()->index(RowOf(QStringLiteral("один")), 0));
    // A user's double click: a click, then the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    window = FinishedConcordance();
    QVERIFY(window);
    // "один" occurs twice.
    QCOMPARE(window->Model()->rowCount(), 2);
    QVERIFY(window->isVisible());

    // The file is gone: the error names it, the window says the search stopped.
    QFile::remove(Path(QStringLiteral("text.txt")));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    window = FinishedConcordance();
    QVERIFY(window);
    QCOMPARE(dialogs_.errors, QStringList{QStringLiteral("Cannot open file %1: No such file or directory.")
                                              .arg(Path(QStringLiteral("text.txt")))});
    // The search stopped with none of the 2 occurrences counted found again.
    QCOMPARE(window->Lab_Status->text(), QStringLiteral("Поиск «один» остановлен: найдено 0 из 2"));
    // Occurrences picks among the three Russian plural forms: 1 takes the singular, 12, like 11 to
    // 14, takes the genitive plural, and 22, ending in 2, takes the form for two to four.
    QCOMPARE(Occurrences(1), QStringLiteral("1 вхождение"));
    QCOMPARE(Occurrences(12), QStringLiteral("12 вхождений"));
    QCOMPARE(Occurrences(22), QStringLiteral("22 вхождения"));
  }

  // The text read again is a FIFO no writer feeds: the search waits until
  // stopped, its progress dialog showing, and Escape stops it.
  void escapeStopsAConcordanceThatWaits() {
    Start();
    // "ждать" occurs twice.
    OpenText(QStringLiteral("ждать и ждать"));
    const QString text = Path(QStringLiteral("text.txt"));
    QFile::remove(text);
    // A FIFO takes text.txt's place: opening it to read blocks until a writer appears, and none
    // ever does.
    QVERIFY(::mkfifo(text.toLocal8Bit().constData(), 0600) == 0);
    // Row 0 is "ждать", the first word met.
    form1_->LBox->setCurrentIndex(form1_->LBox->model()->index(0, 0));
    // The menu's concordance command, for the current row.
    form1_->where1->trigger();
    auto* window = form1_->findChild<ConcordanceWindow*>();
    QVERIFY(window);
    QProgressDialog* dialog = nullptr;
    // The progress dialog appears only after a delay, so the test polls for it.
    QVERIFY(QTest::qWaitFor([&] {
      dialog = window->findChild<QProgressDialog*>();
      return dialog && dialog->isVisible();
    }));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Поиск вхождений — text.txt"));
    // The dialog has the keyboard, as the window system gives it to a window
    // shown: Escape in the concordance itself closes it.
    Activate(dialog);
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    // Escape in the dialog stops the search.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(!window->Searching());
    // The status says the search stopped with none of the two found.
    QCOMPARE(window->Lab_Status->text(), QStringLiteral("Поиск «ждать» остановлен: найдено 0 из 2"));
    QVERIFY(dialogs_.errors.isEmpty());
  }

  // Phrases are made from the last text, kept: a limit or the order lists
  // them again with the file gone; their length reads the text again.
  void phrasesAreListedFromTheLastText() {
    Start();
    // Eleven words. The line break inside "Старый\nкот" does not end a phrase, while full stops
    // and the exclamation mark do; the blank line leaves "Кот спал" as a phrase of its own.
    OpenText(QStringLiteral("Старый кот спал. Старый кот ел! Старый\nкот пил.\n\nКот спал"));
    const auto line = [](const QString& phrase, int count) {
      return QString::fromStdString(cp1251::ToUtf8(ReportLine(cp1251::FromUtf8(phrase.toStdString()), count)));
    };
    // Unsorted, so first met first: "старый" with 3.
    QCOMPARE(Shown().first(), line(QStringLiteral("старый"), 3));
    form1_->Cmb_Phrases->setCurrentIndex(1);
    QCOMPARE(form1_->Cmb_Phrases->currentText(), QStringLiteral("Словосочетания из 2 слов"));
    // Two-word phrases: старый кот 3, кот спал 2, кот ел 1, кот пил 1.
    QTRY_COMPARE(Shown(), (QStringList{line(QStringLiteral("старый кот"), 3), line(QStringLiteral("кот спал"), 2),
                                       line(QStringLiteral("кот ел"), 1), line(QStringLiteral("кот пил"), 1)}));
    QCOMPARE(form1_->Lab_Count->text(), QStringLiteral("Всего слов - 11, словосочетаний из 2 слов показано - 4"));

    // With the file gone, a limit or an order has to work from the phrases kept.
    QVERIFY(QFile::remove(Path(QStringLiteral("text.txt"))));
    // Repeat 1 keeps phrases seen more than once.
    form1_->RSpin_Rep->SetValue(1);
    QTRY_COMPARE(Shown(), (QStringList{line(QStringLiteral("старый кот"), 3), line(QStringLiteral("кот спал"), 2)}));
    QVERIFY(dialogs_.errors.isEmpty());
    // Index 2, phrases of three words, needs the text again and fails with exactly one error.
    form1_->Cmb_Phrases->setCurrentIndex(2);
    QTRY_COMPARE(dialogs_.errors.size(), 1);
    QVERIFY(dialogs_.errors.first().startsWith(QStringLiteral("Cannot open file")));

    // Words again, from the words kept.
    form1_->Cmb_Phrases->setCurrentIndex(0);
    // Single words come from the words kept: кот 4 with the capitalised one counted in, старый 3,
    // спал 2; ел and пил, seen once, fail Repeat 1.
    QTRY_COMPARE(Shown(), (QStringList{line(QStringLiteral("старый"), 3), line(QStringLiteral("кот"), 4),
                                       line(QStringLiteral("спал"), 2)}));
  }

  // «Соседи слова»: the words near the concordance's word, with their
  // measures, sorted by a column, copied and saved.
  void theConcordanceShowsTheWordsNeighbours() {
    Start();
    // 63 words: three sentences of 3, two of 2, and "Шёл дождь." 25 times at 2 words each.
    OpenText(QStringLiteral("Старый кот спал. Старый кот спал. Старый кот спал. Кот ел. Пёс спал.") +
             QStringLiteral(" Шёл дождь.").repeated(25));
    // Unsorted, row 1 is the second word met.
    ConcordanceWindow* concordance = ConcordanceOfRow(1);  // кот
    QVERIFY(concordance);
    // The neighbours window opens as a child of the concordance.
    concordance->But_Neighbours->click();
    CollocatesWindow* window = concordance->findChild<CollocatesWindow*>();
    QVERIFY(window);
    // Counted off the window's thread; waits until counting ends with rows shown.
    QTRY_VERIFY(!window->Counting() && window->Model()->rowCount() > 0);
    const auto rows = [window] {
      QStringList shown;
      for (int row = 0; row < window->Model()->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < window->Model()->columnCount(); ++column) {
          cells << window->Model()->index(row, column).data().toString();
        }
        shown << cells.join(u'|');
      }
      return shown;
    };
    // 63 words, f(кот) = 4, span 5 + 5: MI = log2(3·63 / (4·f·10)), T = (3 − 4·f·10/63) / √3;
    // «ел» is near it once only, fewer than the 3 times asked.
    QCOMPARE(rows(), (QStringList{QStringLiteral("спал|3|4|0,24|0,27|0,26"),
                                  QStringLiteral("старый|3|3|0,66|0,63|2,81")}));
    // Worked numbers: «старый» (f = 3) gives MI = log2(189 / 120) ≈ 0.66 and T = (3 − 120/63) / √3
    // ≈ 0.63, above «спал» (f = 4) at log2(189 / 160) ≈ 0.24 and (3 − 160/63) / √3 ≈ 0.27, so
    // descending MI puts «старый» first.
    window->View->sortByColumn(3, Qt::DescendingOrder);  // by MI
    QCOMPARE(rows().first(), QStringLiteral("старый|3|3|0,66|0,63|2,81"));
    Activate(window);
    window->View->setFocus();
    window->View->selectRow(0);
    QTest::keyClick(window->View, Qt::Key_C, Qt::ControlModifier);
    // Copied values use a point for the decimal, though the view shows a comma.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("старый\t3\t3\t0.66\t0.63\t2.81\n"));
    dialogs_.saveFormat = ListFormat::Csv;
    dialogs_.saveAnswers.push_back(Path(QStringLiteral("near.csv")));
    window->But_Save->click();
    // CSV with a header row, CRLF line ends and UTF-8 text.
    QCOMPARE(ReadFile(QStringLiteral("near.csv")),
             QByteArray("word,together,count,mi,t_score,g2\r\n") + QStringLiteral("спал,3,4,0.24,0.27,0.26\r\n"
                                                                                   "старый,3,3,0.66,0.63,2.81\r\n").toUtf8());
    QVERIFY(dialogs_.errors.isEmpty());
  }

  void wordFormsAreCountedAsOneWord() {
    // Needs both dictionaries, otherwise the test is skipped.
    if (WordForms().Missing(lnBoth)) QSKIP("hunspell-ru and wordnet-base are not installed");
    Start();
    // Three forms of стол, two of книга, and и twice.
    OpenText(QStringLiteral("Стол, стола и столу. Книга и книги."));
    form1_->Chk_Lemmas->click();
    QTRY_COMPARE(Shown(), (QStringList{QStringLiteral("стол                    3"), QStringLiteral("и                       2"),
                                       QStringLiteral("книга                   2")}));
    const QModelIndex stol = form1_->LBox->model()->index(0, ReportModel::WordColumn);
    // The tooltip lists each form with its own count.
    QCOMPARE(stol.data(Qt::ToolTipRole).toString(), QStringLiteral("стол: стол 1, стола 1, столу 1"));
    // The concordance of a lemma: each of its forms.
    form1_->LBox->setFocus();
    form1_->LBox->setCurrentIndex(stol);
    QTest::keyClick(form1_->LBox, Qt::Key_Return);
    ConcordanceWindow* window = FinishedConcordance();
    QVERIFY(window);
    QCOMPARE(window->Model()->rowCount(), 3);
    QCOMPARE(window->Lab_Status->text(), QStringLiteral("«стол» в «text.txt»: 3 вхождения"));
    // The concordance names the forms it searched for.
    QCOMPARE(window->Lab_Forms->text(), QStringLiteral("стол: стол 1, стола 1, столу 1"));
    window->close();

    // The user's own list comes first.
    WriteFile(QStringLiteral("lemmas.txt"), QByteArray("мебель -> стол, стола\n"));
    dialogs_.openAnswers.push_back(Path(QStringLiteral("lemmas.txt")));
    form1_->chooseLemmaList1->trigger();
    QTRY_COMPARE(Shown().first(), QStringLiteral("мебель                  2"));
    form1_->close();
    QVERIFY(ReadFile(QStringLiteral("Tallyvane.ini"))
                .contains(QByteArray("[WordForms]\r\nLemmas=1\r\nLemmaList=") + Path(QStringLiteral("lemmas.txt")).toUtf8() +
                          "\r\n"));
  }

  // The phrase choice is kept at closing and chosen again at the next start.
  void thePhraseChoiceIsKeptForTheNextStart() {
    Start();
    // Index 3 lists phrases of four words; closing writes Words=4.
    form1_->Cmb_Phrases->setCurrentIndex(3);
    form1_->close();
    QVERIFY(ReadFile(QStringLiteral("Tallyvane.ini")).contains("[Phrases]\r\nWords=4\r\n"));
    Start();
    QCOMPARE(form1_->Cmb_Phrases->currentText(), QStringLiteral("Словосочетания из 4 слов"));
    // Five words give two four-word phrases.
    OpenText(QStringLiteral("Один два три четыре пять."));
    QTRY_COMPARE(Shown().size(), 2);
    form1_->Cmb_Phrases->setCurrentIndex(0);
    form1_->close();
    // Back to single words, the key is dropped from the settings altogether.
    QVERIFY(!ReadFile(QStringLiteral("Tallyvane.ini")).contains("Words="));
    Start();
    QCOMPARE(form1_->Cmb_Phrases->currentIndex(), 0);
  }

  // «Объединять формы слова» groups the phrases' words and the neighbours
  // too, at once, from the text kept.
  void phrasesAndNeighboursGroupWordForms() {
    if (WordForms().Missing(lnBoth)) QSKIP("hunspell-ru and wordnet-base are not installed");
    Start();
    // Five two-word phrases: four forms of "большой стол" and "стола нет".
    OpenText(QStringLiteral("Большой стол. Большого стола нет. Большому столу. Большие столы."));
    const auto line = [](const QString& phrase, int count) {
      return QString::fromStdString(cp1251::ToUtf8(ReportLine(cp1251::FromUtf8(phrase.toStdString()), count)));
    };
    form1_->Cmb_Phrases->setCurrentIndex(1);
    QTRY_COMPARE(Shown().size(), 5);
    QCOMPARE(Shown().first(), line(QStringLiteral("большой стол"), 1));
    QVERIFY(QFile::remove(Path(QStringLiteral("text.txt"))));  // grouped from the phrases kept
    form1_->Chk_Lemmas->click();
    // Grouped, the four forms of "большой стол" make one phrase counted 4.
    QTRY_COMPARE(Shown(), (QStringList{line(QStringLiteral("большой стол"), 4), line(QStringLiteral("стол нет"), 1)}));
    form1_->Chk_Lemmas->click();
    QTRY_COMPARE(Shown().size(), 5);
    QVERIFY(dialogs_.errors.isEmpty());

    // The neighbours of a lemma: every form of it, its neighbours lemmas.
    form1_->Cmb_Phrases->setCurrentIndex(0);
    // Lemmas checked while phrases are off, then the text counted again.
    form1_->Chk_Lemmas->click();
    OpenText(QStringLiteral("Большой стол. Большого стола нет. Большому столу. Большие столы."));
    QTRY_COMPARE(Shown(), (QStringList{line(QStringLiteral("большой"), 4), line(QStringLiteral("стол"), 4),
                                       line(QStringLiteral("нет"), 1)}));
    // Row 1, by first occurrence, is "стол".
    ConcordanceWindow* concordance = ConcordanceOfRow(1);
    QVERIFY(concordance);
    concordance->But_Neighbours->click();
    CollocatesWindow* window = concordance->findChild<CollocatesWindow*>();
    QVERIFY(window);
    QTRY_VERIFY(!window->Counting() && window->Model()->rowCount() > 0);
    QCOMPARE(window->windowTitle(), QStringLiteral("Соседи слова «стол»"));
    QCOMPARE(window->Model()->index(0, 0).data().toString(), QStringLiteral("большой"));
    // "большой" is near "стол" 4 times, out of its 4 occurrences.
    QCOMPARE(window->Model()->index(0, 1).data().toString(), QStringLiteral("4"));
    QCOMPARE(window->Model()->index(0, 2).data().toString(), QStringLiteral("4"));
    // Forms apart again: the neighbours of one form, each form of «большой» near it once.
    form1_->Chk_Lemmas->click();
    // Forms apart again, the neighbours of the form "стол" alone: each form of "большой" is near
    // it once, short of the minimum, so no row is listed.
    QTRY_VERIFY(!window->Counting() && window->Model()->rowCount() == 0);
    // The form occurs once among 9 words.
    QVERIFY(window->Lab_Status->text().startsWith(QStringLiteral("«стол» в тексте 1 раз из 9 слов")));
    QVERIFY(dialogs_.errors.isEmpty());
  }

  // Word forms grouped once serve every list of the same count that differs
  // in a length limit, the order or the least count, and list what grouping
  // afresh lists; other letters or ё taken for е group them again. Here by
  // a user's list alone: no dictionary is found for the words it lacks.
  void wordFormsAreGroupedOnceForTheListsOfACount() {
    // Converts a UTF-8 literal to the code page the counter uses.
    const auto small = [](const char* utf8) { return cp1251::FromUtf8(utf8); };
    // A user's list alone: three forms of стол, and "ежа" mapped to "ёж".
    const LemmaList list{{{small("стол"), small("стол")}, {small("стола"), small("стол")},
                          {small("столу"), small("стол")}, {small("ежа"), small("ёж")}}};
    // Folders that do not exist, so only the list can group.
    const WordGrouping grouping{std::make_shared<WordForms>(std::vector<std::string>{"/nonexistent"}, "/nonexistent"),
                                std::make_shared<const LemmaList>(list)};
    // Ten words: стол in three forms, и 3, кот 2, ёж and ежа.
    const std::optional<CountedText> counted =
        TallyText(MemoryText(small("Стол, стола и столу. Кот и кот, ёж и ежа.")), Relister::kEveryWord);
    QVERIFY(counted);
    const auto lines = [](const std::optional<CountReport>& report) {
      QStringList shown;
      for (std::size_t i = 0; report && i < report->Words.size(); ++i) {
        shown << QString::fromStdString(cp1251::ToUtf8(report->Words.Line(i)));
      }
      return shown;
    };
    const CountOptions all{.Lang = lnBoth, .Sort = soCount, .Lemmas = true};
    KeptForms kept;
    // kept receives the grouped words, which later calls passing it can reuse.
    const std::optional<CountReport> grouped = GroupedReport(*counted, all, grouping, kept);
    QCOMPARE(lines(grouped), (QStringList{QStringLiteral("стол                    3"), QStringLiteral("и                       3"),
                                          QStringLiteral("кот                     2"), QStringLiteral("ёж                      2")}));
    const GroupedWords* groupedOnce = kept.words.get();

    // Lemmas longer than 3 letters, at least 3 times, by alphabet: not grouped again.
    for (const CountOptions& options : {CountOptions{.Lang = lnBoth, .Min = 3, .Sort = soCount, .Lemmas = true},
                                        CountOptions{.Lang = lnBoth, .Repeat = 3, .Sort = soAlphabet, .Lemmas = true},
                                        CountOptions{.Lang = lnBoth, .Max = 4, .Sort = soNone, .Lemmas = true}}) {
      // The same counted text and grouping leave the kept words the same object.
      const std::optional<CountReport> relisted = GroupedReport(*counted, options, grouping, kept);
      QCOMPARE(kept.words.get(), groupedOnce);
      KeptForms afresh;
      // An empty KeptForms groups afresh; its lines and forms must equal the reused ones.
      const std::optional<CountReport> fresh = GroupedReport(*counted, options, grouping, afresh);
      QCOMPARE(lines(relisted), lines(fresh));
      QVERIFY(*relisted->Forms == *fresh->Forms);
    }
    const std::optional<CountReport> longer =
        GroupedReport(*counted, {.Lang = lnBoth, .Min = 3, .Sort = soCount, .Lemmas = true}, grouping, kept);
    // Min 3 keeps lemmas longer than three letters: only "стол", of four; "кот" and "ёж" are too
    // short.
    QCOMPARE(lines(longer), QStringList{QStringLiteral("стол                    3")});
    QCOMPARE(longer->Forms.get(), &kept.words->forms);  // shared, not copied
    QCOMPARE(longer->FormsOf(small("стол"))->size(), std::size_t{3});

    // Taking ё for е changes the words, so kept is grouped again into a new object.
    const std::optional<CountReport> withE =
        GroupedReport(*counted, {.Lang = lnBoth, .Sort = soCount, .YoAsE = true, .Lemmas = true}, grouping, kept);
    QVERIFY(kept.words.get() != groupedOnce);
    // "ёж" and "ежа" are now listed under "еж".
    QVERIFY(lines(withE).contains(QStringLiteral("еж                      2")));
  }

  // A list that cannot be made (here the program's own lemma lists are
  // missing) is told of with the reason, and the list shown stays.
  void aListThatCannotBeMadeIsToldOf() {
    // A relister with no parent, driven directly without the window.
    Relister relister(nullptr);
    // The last argument points the program's lemma lists at a folder that does not exist.
    relister.SetGrouping({std::make_shared<WordForms>(std::vector<std::string>{"/nonexistent"}, "/nonexistent",
                                                      std::string(), Path(QStringLiteral("no lists")).toStdString()),
                          nullptr});
    std::optional<CountedText> counted =
        TallyText(MemoryText(cp1251::FromUtf8("Стол, стола и столу.")), Relister::kEveryWord);
    QVERIFY(counted);
    // Keep takes the counted text as a shared object, moved out of the optional.
    relister.Keep(std::make_shared<const CountedText>(std::move(*counted)));
    QSignalSpy failed(&relister, &Relister::Failed);
    QSignalSpy relisted(&relister, &Relister::Relisted);
    // Asks for lemmas; the result comes back by signal, hence the retries below.
    relister.Relist({.Lang = lnBoth, .Sort = soCount, .Lemmas = true});
    QTRY_COMPARE(failed.size(), 1);
    // The reason is the Failed signal's first argument.
    const QString reason = failed.first().first().toString();
    QVERIFY2(reason.contains(QStringLiteral("lemma lists are not installed")), qPrintable(reason));
    // A failed relist emits no Relisted, so the list shown stays.
    QCOMPARE(relisted.size(), 0);
    relister.Relist({.Lang = lnBoth, .Sort = soCount});  // without word forms the words are listed
    QTRY_COMPARE(relisted.size(), 1);
  }

  // In the window: a limit changed after the forms were grouped lists the lemmas it passes.
  void aLimitAppliesToTheGroupedForms() {
    if (WordForms().Missing(lnBoth)) QSKIP("hunspell-ru and wordnet-base are not installed");
    Start();
    // стол forms 3, и 2, книга forms 2, кот 1.
    OpenText(QStringLiteral("Стол, стола и столу. Книга и книги. Кот."));
    form1_->Chk_Lemmas->click();
    QTRY_COMPARE(Shown().first(), QStringLiteral("стол                    3"));
    // Min 3 keeps lemmas longer than three letters, стол and книга; и and кот drop out.
    form1_->RSpin_Min->SetValue(3);
    QTRY_COMPARE(Shown(), (QStringList{QStringLiteral("стол                    3"), QStringLiteral("книга                   2")}));
    const QModelIndex stol = form1_->LBox->model()->index(0, ReportModel::WordColumn);
    // The grouped forms stay attached after the limit.
    QCOMPARE(stol.data(Qt::ToolTipRole).toString(), QStringLiteral("стол: стол 1, стола 1, столу 1"));
    form1_->RSpin_Min->SetValue(0);
    // Back to Min 0, all four lemmas return.
    QTRY_COMPARE(Shown().size(), 4);
  }

  // A dictionary that loads no words: the list is shown as it is, the box
  // greyed with the reason, which is said once.
  void anUnusableDictionaryGreysWordFormsWithTheReason() {
    const QString folder = Path(QStringLiteral("dictionaries"));
    QDir().mkpath(folder);
    // A Russian dictionary of one entry whose affix file holds only its encoding line.
    WriteFile(QStringLiteral("dictionaries/ru_RU.aff"), "SET UTF-8\n");
    WriteFile(QStringLiteral("dictionaries/ru_RU.dic"), "1\nкошка\n");
    for (const QString& file : {QStringLiteral("en_US.aff"), QStringLiteral("en_US.dic")}) {
      QFile::remove(folder + u'/' + file);
      // The English files are linked to the system's, so only the Russian dictionary fails.
      QVERIFY(QFile::link(QStringLiteral("/usr/share/hunspell/") + file, folder + u'/' + file));
    }
    WriteFile(QStringLiteral("Tallyvane.ini"), "[Option]\r\nSort=0\r\n[WordForms]\r\nLemmas=1\r\n");
    // The variable is set only while Start runs, so the dictionaries the window finds are those in
    // this folder.
    qputenv("DICPATH", folder.toLocal8Bit());
    Start();
    qunsetenv("DICPATH");
    OpenText(QStringLiteral("стол стола столу"));
    // The words stay as counted, not grouped.
    QTRY_COMPARE(Shown(), (QStringList{QStringLiteral("стол                    1"), QStringLiteral("стола                   1"),
                                       QStringLiteral("столу                   1")}));
    const QString message = QStringLiteral("Cannot use dictionary %1/ru_RU.dic: it knows no words (empty or damaged); "
                                           "install it again: sudo apt install --reinstall hunspell-ru")
                                .arg(folder);
    // The message is shown once, ending in a full stop; the tooltip carries it without.
    QTRY_COMPARE(dialogs_.errors, QStringList{message + u'.'});
    QVERIFY(!form1_->Chk_Lemmas->isEnabled());
    QCOMPARE(form1_->Chk_Lemmas->toolTip(), message);
    OpenText(QStringLiteral("стол"));
    // A second count raises no second error.
    QCOMPARE(dialogs_.errors.size(), 1);
  }

  // A lemma list kept in the settings that never ends (a FIFO): the window
  // starts at once, says why, and forgets the list.
  void aLemmaListThatIsNoFileNeverHoldsTheWindow() {
    const QString fifo = Path(QStringLiteral("lemmas.fifo"));
    QFile::remove(fifo);
    // A FIFO no writer feeds stands as the lemma list kept in the settings.
    QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
    WriteFile(QStringLiteral("Tallyvane.ini"), "[WordForms]\r\nLemmaList=" + fifo.toUtf8() + "\r\n");
    Start();
    // The error says it is not a regular file.
    QTRY_COMPARE(dialogs_.errors, QStringList{QStringLiteral("Cannot read file %1: it is not a regular file.").arg(fifo)});
    form1_->close();
    // The list is forgotten: closing writes no LemmaList key.
    QVERIFY(!ReadFile(QStringLiteral("Tallyvane.ini")).contains("LemmaList"));
  }

  // «Без служебных слов»: the program's lists, then the user's own too,
  // applied at once to the last count and kept in the settings.
  void stopWordsAreLeftOutAtOnce() {
    Start();
    form1_->RGr2->SetItemIndex(soAlphabet);
    // Eight words, six of them different: и, кот, в, доме, the, cat.
    OpenText(QStringLiteral("и кот в доме the cat и кот"));
    QCOMPARE(Shown().size(), 6);
    // The program's lists leave out и, в and the.
    form1_->Chk_Stop->setChecked(true);
    QTRY_COMPARE(Shown(), (QStringList{QStringLiteral("cat                     1"), QStringLiteral("доме                    1"),
                                       QStringLiteral("кот                     2")}));
    QCOMPARE(form1_->Lab_Count->text(), QStringLiteral("Всего слов - 8, из них показано - 3"));
    // The user's list holds "Кот" in UTF-8; "кот" in the text is left out all the same.
    WriteFile(QStringLiteral("mine.txt"), QStringLiteral("Кот\n").toUtf8());
    dialogs_.openAnswers.push_back(Path(QStringLiteral("mine.txt")));
    form1_->chooseStopList1->trigger();
    QTRY_COMPARE(Shown(), (QStringList{QStringLiteral("cat                     1"), QStringLiteral("доме                    1")}));
    OpenText(QStringLiteral("кот и пёс"));  // a new count leaves them out as well
    QCOMPARE(Shown(), QStringList{QStringLiteral("пёс                     1")});
    form1_->close();
    // On=1 and the path of the user's list are saved.
    QVERIFY(ReadFile(QStringLiteral("Tallyvane.ini"))
                .contains("[StopWords]\r\nOn=1\r\nList=" + Path(QStringLiteral("mine.txt")).toUtf8() + "\r\n"));

    cleanup();
    Start();
    QTRY_VERIFY(form1_->Chk_Stop->isChecked());
    OpenText(QStringLiteral("кот и пёс"));
    QCOMPARE(Shown(), QStringList{QStringLiteral("пёс                     1")});
    // Dropping the user's list leaves only the program's, so кот comes back.
    form1_->dropStopList1->trigger();
    QTRY_COMPARE(Shown(), (QStringList{QStringLiteral("кот                     1"), QStringLiteral("пёс                     1")}));
    // Unchecked: кот, и and пёс.
    form1_->Chk_Stop->setChecked(false);
    QTRY_COMPARE(Shown().size(), 3);
    // With ё taken for е, a stop word written with ё leaves out both spellings.
    WriteFile(QStringLiteral("mine.txt"), QStringLiteral("ёж\n").toUtf8());
    dialogs_.openAnswers.push_back(Path(QStringLiteral("mine.txt")));
    form1_->chooseStopList1->trigger();
    form1_->Chk_Yo->setChecked(true);
    // With ё taken for е, "ёж" and "еж" both become "еж" and are left out by the list's "ёж";
    // "пёс" is listed as "пес".
    OpenText(QStringLiteral("ёж еж пёс"));
    QTRY_COMPARE(Shown(), QStringList{QStringLiteral("пес                     1")});
    QVERIFY(dialogs_.errors.isEmpty());
  }

  void wordFormsWithoutDictionariesAreGreyedOut() {
    // Both dictionary search variables point nowhere while the window starts.
    qputenv("DICPATH", "/nonexistent");
    qputenv("WNSEARCHDIR", "/nonexistent");
    Start();
    qunsetenv("DICPATH");
    qunsetenv("WNSEARCHDIR");
    QVERIFY(!form1_->Chk_Lemmas->isEnabled());
    // The box is greyed, its tooltip naming the packages to install.
    QVERIFY(form1_->Chk_Lemmas->toolTip().contains(QStringLiteral("sudo apt install hunspell-ru wordnet-base")));
    form1_->RGr1->SetItemIndex(lnEnglish);
    // With English alone the tooltip names only the English package.
    QVERIFY(form1_->Chk_Lemmas->toolTip().contains(QStringLiteral("пакет wordnet-base ")));
  }

  void saveWritesTheCountersFormats_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("bytes");
    // TSV: UTF-8, LF line ends, no header.
    QTest::newRow("tsv") << int(ListFormat::Tsv) << QStringLiteral("ёж\t3\nthe\t1\n").toUtf8();
    // CSV: UTF-8 with a header row and CRLF line ends.
    QTest::newRow("csv") << int(ListFormat::Csv) << QStringLiteral("word,count\r\nёж,3\r\nthe,1\r\n").toUtf8();
    // JSON: total and shown counts, then each word with its count.
    QTest::newRow("json") << int(ListFormat::Json)
                          << QStringLiteral("{\"total\": 4, \"shown\": 2, \"words\": [\n  {\"word\": \"ёж\", \"count\": 3},\n"
                                            "  {\"word\": \"the\", \"count\": 1}\n]}\n").toUtf8();
    // Report: padded lines in Windows-1251 with CRLF, as the list shows them.
    QTest::newRow("report") << int(ListFormat::Report) << Cp1251(QStringLiteral("ёж                      3\r\nthe                     1\r\n"));
  }
  void saveWritesTheCountersFormats() {
    QFETCH(int, format);
    QFETCH(QByteArray, bytes);
    Start();
    form1_->RGr2->SetItemIndex(soCount);
    // Four words: ёж 3 and the 1.
    OpenText(QStringLiteral("Ёж ёж the ёж"));
    dialogs_.saveFormat = static_cast<ListFormat>(format);
    dialogs_.saveAnswers.push_back(Path(QStringLiteral("saved")));
    QTest::keyClick(form1_.get(), Qt::Key_F2);
    QCOMPARE(ReadFile(QStringLiteral("saved")), bytes);
    // The dialog's file types stand for these formats.
    QCOMPARE(SaveFormatOf(QStringLiteral("JSON (*.json)")), ListFormat::Json);
    QCOMPARE(SaveFormatOf(QStringLiteral("Текстовые файлы (*.txt)")), ListFormat::Report);
  }

  void aFileDraggedOverTheWindowIsAnnouncedOnTheList() {
    Start();
    WriteFile(QStringLiteral("dragged.txt"), "words");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Path(QStringLiteral("dragged.txt")))});
    // Delivered straight to the window's event handler, since offscreen there is no drag manager.
    QDragEnterEvent enter(QPoint(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(form1_.get())->event(&enter);
    // A drag carrying a local file's URL is accepted.
    QVERIFY(enter.isAccepted());
    const QImage hinted = form1_->LBox->viewport()->grab().toImage();
    QDragLeaveEvent leave;
    static_cast<QObject*>(form1_.get())->event(&leave);
    // The list's look after the leave differs from its look during the drag.
    QVERIFY(form1_->LBox->viewport()->grab().toImage() != hinted);
  }

  // The real dialog on a folder of /proc-like files and a FIFO with no
  // writer: listing it, with icons and types, reads no file's contents, so
  // nothing here can block.
  void theFileDialogListsAFolderWithoutReadingItsFiles() {
    const QString folder = Path(QStringLiteral("special"));
    QVERIFY(QDir().mkpath(folder));
    // Two FIFOs, one with an extension and one without, beside a plain text file.
    QVERIFY(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe")).constData(), 0600) == 0);
    QVERIFY(::mkfifo(QFile::encodeName(folder + QStringLiteral("/noext")).constData(), 0600) == 0);
    WriteFile(QStringLiteral("special/text.txt"), "words");
    // /proc and /dev are listed as well only when running as root.
    const QStringList folders = ::geteuid() == 0 ? QStringList{folder, QStringLiteral("/proc"), QStringLiteral("/dev")}
                                                : QStringList{folder};
    for (const QString& shown : folders) {
      QFileDialog dialog;
      // The program's own settings applied to a real file dialog.
      ConfigureFileDialog(dialog, QFileDialog::AcceptOpen);
      dialog.setViewMode(QFileDialog::Detail);
      dialog.setDirectory(shown);
      dialog.show();
      auto* files = dialog.findChild<QFileSystemModel*>();
      QVERIFY(files);
      const QModelIndex root = files->index(shown);
      // The model fills in the background; waits for rows.
      QTRY_VERIFY(files->rowCount(root) > 0);
      for (int row = 0; row < files->rowCount(root); ++row) {
        const QModelIndex name = files->index(row, 0, root);
        // Asks for each row's icon and its type column, the values painting also asks for.
        files->data(name, Qt::DecorationRole);
        files->data(files->index(row, 2, root), Qt::DisplayRole);  // the type column
      }
      dialog.grab();  // painted, as a user sees it
      dialog.reject();
    }
  }

  // A click on the main window during a count takes the window's activation,
  // yet Escape still stops the count; the dialog says what it counts.
  void escapeStopsACountAfterAClickOnTheMainWindow() {
    Start();
    OpenText(QStringLiteral("kept"));
    // The callback runs once the progress dialog shows; its title names the file.
    OpenAWaitingFifo([this](QProgressDialog* dialog) {
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Подсчёт слов — fifo"));
      // A click on the list during the count, then the main window activated, so Escape reaches
      // the main window and not the dialog.
      QTest::mouseClick(form1_->LBox->viewport(), Qt::LeftButton);
      form1_->activateWindow();
      QTest::keyClick(form1_.get(), Qt::Key_Escape);
    });
    // The cancelled count leaves the earlier report.
    QCOMPARE(Shown(), QStringList{QStringLiteral("kept                    1")});
  }

  // Options apply at once to the last count, without reading its text again
  // (the file is gone by then).
  void optionsApplyAtOnceToTheLastCount() {
    Start();
    // Mixed scripts, ё, a hyphenated word, a repeated word and a long word, so every option below
    // has something to change.
    const QString text = QStringLiteral("Ёжabc абвxyz ёж abc-ЁЖ xyzабв the the длинноеслово");
    OpenText(text);
    // From here on every list must come from the kept count.
    QVERIFY(QFile::remove(Path(QStringLiteral("text.txt"))));
    const auto expect = [&](const CountOptions& options) {
      QStringList lines;
      // The expected report is counted afresh from the same bytes in memory, with the same
      // options.
      const auto report = CountText(MemoryText(Cp1251(text).toStdString()), options);
      for (std::size_t i = 0; i < report->Words.size(); ++i) {
        lines << QString::fromStdString(cp1251::ToUtf8(report->Words.Line(i)));
      }
      QTRY_COMPARE(Shown(), lines);
      QCOMPARE(form1_->Lab_Count->text(), QString::fromStdString(report->Summary));
    };
    form1_->RGr2->SetItemIndex(soCount);
    expect({.Sort = soCount});
    // Choose clicks the radio item, and the list follows at once.
    Choose(form1_->RGr1->Item(lnRussian));
    expect({.Lang = lnRussian, .Sort = soCount});
    form1_->RSpin_Min->setFocus();
    form1_->RSpin_Min->selectAll();
    // Typing alone applies Min 2, with no need to leave the field.
    QTest::keyClicks(form1_->RSpin_Min, QStringLiteral("2"));
    expect({.Lang = lnRussian, .Min = 2, .Sort = soCount});
    // Up in Max followed by SetValue(10), with Repeat set to 0, leaves Max 10 as the only new
    // limit.
    QTest::keyClick(form1_->RSpin_Max, Qt::Key_Up);
    form1_->RSpin_Max->SetValue(10);
    form1_->RSpin_Rep->SetValue(0);
    expect({.Lang = lnRussian, .Min = 2, .Max = 10, .Sort = soCount});
    Choose(form1_->RGr1->Item(lnEnglish));
    Choose(form1_->RGr2->Item(soAlphabet));
    expect({.Lang = lnEnglish, .Min = 2, .Max = 10, .Sort = soAlphabet});
    Choose(form1_->RGr1->Item(lnBoth));
    // The ё box is clicked at its centre.
    QTest::mouseClick(form1_->Chk_Yo, Qt::LeftButton, {}, form1_->Chk_Yo->rect().center());
    expect({.Lang = lnBoth, .Min = 2, .Max = 10, .Sort = soAlphabet, .YoAsE = true});
    QVERIFY(dialogs_.errors.isEmpty());
    form1_->close();
    // YoAsE is saved in the Letters section, and the next start shows the box checked.
    QVERIFY(ReadFile(QStringLiteral("Tallyvane.ini")).contains("[Letters]\r\nYoAsE=1\r\n"));
    Start();
    QVERIFY(form1_->Chk_Yo->isChecked());
  }

  // Words whole whatever marks and letters a real text holds, in the encoding
  // its bytes show; the summary tells the encoding, and a broken byte is noted under it.
  void wordsStayWholeAndTheEncodingIsShown() {
    Start();
    // Splits each UTF-16 code unit into two bytes, high byte first for big-endian.
    const auto utf16 = [](const QString& text, bool bigEndian) {
      QByteArray bytes;
      for (QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8), low = static_cast<char>(c.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
      }
      return bytes;
    };
    struct Case {
      QByteArray bytes;
      QStringList words;
      QString encoding, note;
    };
    const QString utf8 = QStringLiteral("Кодировка: UTF-8"), cp1251 = QStringLiteral("Кодировка: Windows-1251");
    // Combining accents and soft hyphens dropped inside words, Ukrainian letters read from
    // Windows-1251, a ligature, ß and é folded, a word after 2 MiB of spaces, a byte that is not
    // UTF-8, and UTF-16 without a mark.
    const Case cases[] = {
        {QStringLiteral("за\u0301мок Сто\u0301ла пере\u00ADнос").toUtf8(), {"замок", "стола", "перенос"}, utf8, {}},
        {Cp1251(QStringLiteral("Київ пере\u00ADнос")), {"київ", "перенос"}, cp1251, {}},
        {QStringLiteral("café ﬁnd straße").toUtf8(), {"cafe", "find", "strasse"}, utf8, {}},
        {QByteArray(2 << 20, ' ') + QStringLiteral("слово").toUtf8(), {"слово"}, utf8, {}},
        {QStringLiteral("Мама мыла ").toUtf8() + "\xFF" + QStringLiteral("раму").toUtf8(), {"мама", "мыла", "раму"}, utf8,
         QStringLiteral("Байт 18 не прочитан в UTF-8: он считается разделителем")},
        {utf16(QStringLiteral("Ёж, ёж"), true), {"ёж"}, QStringLiteral("Кодировка: UTF-16BE"), {}},
    };
    for (const Case& c : cases) {
      WriteFile(QStringLiteral("text.txt"), c.bytes);
      dialogs_.openAnswers.push_back(Path(QStringLiteral("text.txt")));
      QTest::keyClick(form1_.get(), Qt::Key_F3);
      Counted();
      QStringList words;
      for (const QString& line : Shown()) words << line.section(QLatin1Char(' '), 0, 0);
      QCOMPARE(words, c.words);
      // The summary's tooltip names the encoding detected.
      QCOMPARE(form1_->Bev_Count->toolTip(), c.encoding);
      // The note counts bytes from 0: "Мама мыла " is eight Cyrillic letters of two bytes each
      // plus two spaces, 18 bytes, so the bad byte is byte 18.
      QCOMPARE(form1_->Lab_Note->text(), c.note);
      // The note is visible only when it has text.
      QCOMPARE(form1_->Lab_Note->isVisible(), !c.note.isEmpty());
    }
    QVERIFY(dialogs_.errors.isEmpty());
  }

  // Shift+F3: the encoding, then the file; the summary's and the Open button's menus offer it too.
  void aFileIsOpenedInTheEncodingTheUserChooses() {
    Start();
    const QString text = QStringLiteral("Съешь же ещё этих мягких булок");
    // KOI8-R: its small letters at 0xC0-0xDF in this order, the capitals 0x20 above.
    QByteArray bytes;
    const QString koi8Letters = QStringLiteral("юабцдефгхийклмнопярстужвьызшэщчъ");
    for (QChar c : text) {
      // Letters found in the table become 0xC0 plus their place, capitals 0x20 higher.
      const int at = koi8Letters.indexOf(c.toLower());
      bytes += at < 0 ? static_cast<char>(c.unicode()) : static_cast<char>((c.isUpper() ? 0xE0 : 0xC0) + at);
    }
    WriteFile(QStringLiteral("koi8.txt"), bytes);
    dialogs_.encodingAnswers.push_back(QStringLiteral("koi8-r"));
    dialogs_.openAnswers.push_back(Path(QStringLiteral("koi8.txt")));
    // Shift+F3 asks for the encoding first, then the file.
    QTest::keyClick(form1_.get(), Qt::Key_F3, Qt::ShiftModifier);
    Counted();
    QVERIFY(dialogs_.encodingsOffered.contains(QStringLiteral("KOI8-R")));
    QCOMPARE(Shown().first().section(QLatin1Char(' '), 0, 0), QStringLiteral("съешь"));
    // The encoding is shown as the user typed it.
    QCOMPARE(form1_->Bev_Count->toolTip(), QStringLiteral("Кодировка: koi8-r"));
    // An unknown name is reported and nothing is opened; a cancel does nothing.
    dialogs_.encodingAnswers.push_back(QStringLiteral("no-such-encoding"));
    // An unknown name stops the command before the file dialog.
    form1_->openEncoding1->trigger();
    QCOMPARE(dialogs_.errors, QStringList{QStringLiteral("Кодировка «no-such-encoding» неизвестна.")});
    const int opened = dialogs_.openAsked;
    // No encoding answer is left: the command stops without asking for a file.
    form1_->openEncoding1->trigger();
    QCOMPARE(dialogs_.openAsked, opened);
    QVERIFY(form1_->SBut_Open->actions().contains(form1_->openEncoding1));
    QVERIFY(form1_->Bev_Count->actions().contains(form1_->openEncoding1));
  }

  // A long list is made again off the window's thread; the latest options win.
  void optionsApplyToALongListOffTheWindowsThread() {
    Start();
    // More words than are relisted at once, half of them ending in ж, then "zzzz" twice.
    OpenText(DistinctWords(int(Relister::kRelistedAtOnce) + 5000, QStringLiteral("ж")) + QStringLiteral("zzzz zzzz"));
    Choose(form1_->RGr2->Item(soCount));
    Choose(form1_->RGr1->Item(lnEnglish));
    // With English only, "zzzz" with count 2 heads the list by count.
    QTRY_COMPARE(Shown().first(), QStringLiteral("zzzz                    2"));
    // The summary counts every word, whatever the language: the distinct words plus the two
    // "zzzz", digits grouped as on screen.
    QTRY_VERIFY(form1_->Lab_Count->text().startsWith(QStringLiteral("Всего слов - %1,").arg(GroupedDigits(Relister::kRelistedAtOnce + 5002))));
  }

  void numberFieldsTakeDigitsAndSignsAndStepWithinBounds() {
    Start();
    TRxSpinEdit* field = form1_->RSpin_Rep;
    field->setFocus();
    field->selectAll();
    // Only digits pass: x and q are refused.
    QTest::keyClicks(field, QStringLiteral("x7q8"));  // letters refused
    QCOMPARE(field->text(), QStringLiteral("78"));
    // A third character is refused.
    QTest::keyClicks(field, QStringLiteral("9"));  // at most two characters
    QCOMPARE(field->text(), QStringLiteral("78"));
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->Value(), 79);
    // 99 is the top and Up does nothing there; 0 is the bottom and Down does nothing there.
    field->SetValue(99);
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->Value(), 99);
    field->SetValue(0);
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(field->Value(), 0);
    // 2.5 gives 2, and a negative value gives 0.
    field->SetValue(2.5);
    QCOMPARE(field->Value(), 2);
    field->SetValue(-3);
    QCOMPARE(field->Value(), 0);
  }

  void openingAnEmptyFileKeepsThePreviousReport() {
    Start();
    OpenText(QStringLiteral("one two"));
    const QStringList before = Shown();
    const QString summary = form1_->Lab_Count->text();
    // An empty file: nothing to count.
    OpenText(QString());
    // Told once, as information rather than an error.
    QCOMPARE(dialogs_.informations, QStringList{QStringLiteral("Файл не содержит текста.")});
    QCOMPARE(Shown(), before);
    QCOMPARE(form1_->Lab_Count->text(), summary);
    // Saving now saves the previous report.
    dialogs_.saveAnswers.push_back(Path(QStringLiteral("report.txt")));
    QTest::keyClick(form1_.get(), Qt::Key_F2);
    // The earlier report is saved, in Windows-1251 with CRLF.
    QCOMPARE(ReadFile(QStringLiteral("report.txt")),
             QByteArray("one                     1\r\ntwo                     1\r\n"));
  }

  void anUnreadableFileIsReportedAndTheListStays() {
    Start();
    OpenText(QStringLiteral("kept"));
    dialogs_.openAnswers.push_back(Path(QStringLiteral("missing.txt")));
    QTest::keyClick(form1_.get(), Qt::Key_F3);
    Counted();
    // The error names the path and the system's reason.
    QCOMPARE(dialogs_.errors, QStringList{"Cannot open file " + Path(QStringLiteral("missing.txt")) + ": No such file or directory."});
    QCOMPARE(Shown(), QStringList{QStringLiteral("kept                    1")});
  }

  void saveWritesTheListsLinesExactly() {
    Start();
    // F2 before any count has nothing to save.
    QTest::keyClick(form1_.get(), Qt::Key_F2);
    QCOMPARE(dialogs_.informations, QStringList{QStringLiteral("Список не содержит слов.")});
    form1_->RGr2->SetItemIndex(soAlphabet);
    OpenText(QStringLiteral("яма Ёж abc яма"));
    dialogs_.saveAnswers.push_back(Path(QStringLiteral("report.txt")));
    QTest::mouseClick(form1_->SBut_Save, Qt::LeftButton);
    // By alphabet: Latin first, then ё before я.
    QCOMPARE(ReadFile(QStringLiteral("report.txt")),
             Cp1251(QStringLiteral("abc                     1\r\nёж                      1\r\nяма                     2\r\n")));
    // A run whose filter shows nothing leaves nothing to save.
    form1_->RSpin_Rep->SetValue(5);
    // Repeat 5: a, seen twice, and b, once, both fail, so nothing shows.
    OpenText(QStringLiteral("a a b"));
    QCOMPARE(form1_->Lab_Count->text(), QStringLiteral("Всего слов - 3, из них показано - 0"));
    QTest::keyClick(form1_.get(), Qt::Key_F2);
    QCOMPARE(dialogs_.informations.last(), QStringLiteral("Список не содержит слов."));
    // A report that cannot be written is reported.
    form1_->RSpin_Rep->SetValue(0);
    OpenText(QStringLiteral("a"));
    // A folder that does not exist.
    dialogs_.saveAnswers.push_back(Path(QStringLiteral("no/such/report.txt")));
    QTest::keyClick(form1_.get(), Qt::Key_F2);
    QCOMPARE(dialogs_.errors.last(), "Cannot create file " + Path(QStringLiteral("no/such/report.txt")) + ": No such file or directory.");
  }

  void pasteCountsTheClipboardAndKeepsItsCharacters() {
    Start();
    // The clipboard was emptied by init.
    QTest::keyClick(form1_.get(), Qt::Key_F4);
    Counted();
    QCOMPARE(dialogs_.informations, QStringList{QStringLiteral("Буфер обмена не содержит текста.")});

    // и + U+0306 is composed to й, as in a file.
    const QString text = QStringLiteral("Привет, 世界 and привет мои\u0306 мой");
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(form1_.get(), Qt::Key_F4);
    Counted();
    // The Chinese word is not counted; "мой" counts twice, once written with a combining mark;
    // rows in the order first met.
    QCOMPARE(Shown(), (QStringList{QStringLiteral("привет                  2"), QStringLiteral("and                     1"),
                                   QStringLiteral("мой                     2")}));
    // Counting leaves the clipboard as it was.
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
  }

  // Opens a FIFO that no writer ever feeds: the count waits until cancelled.
  // `during` runs once the progress dialog is on screen.
  void OpenAWaitingFifo(const std::function<void(QProgressDialog*)>& during) {
    const QString fifo = Path(QStringLiteral("fifo"));
    QFile::remove(fifo);
    QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
    dialogs_.openAnswers.push_back(fifo);
    bool ran = false;
    QTimer poll;
    // Each tick looks for the progress dialog; ran makes the callback run only once.
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* dialog = form1_->findChild<QProgressDialog*>();
      if (ran || !dialog || !dialog->isVisible()) return;
      ran = true;
      QCOMPARE(dialog->labelText(), QStringLiteral("fifo"));
      during(dialog);
    });
    // Every 20 ms, firing inside the waits below.
    poll.start(20);
    QElapsedTimer clock;
    clock.start();
    Activate(form1_.get());  // as the window manager does when a dialog closes
    // F3 returns at once while the count blocks on the FIFO.
    QTest::keyClick(form1_.get(), Qt::Key_F3);
    // Up to two minutes for the dialog to show and the callback to run.
    QTRY_VERIFY_WITH_TIMEOUT(ran, 120000);
    QVERIFY(clock.elapsed() >= 300);  // a short count shows no dialog: it waits 0.3 s
    // The callback has to end the count, or this waits out its timeout.
    Counted();
  }

  void aCancelledCountKeepsTheEarlierReport() {
    Start();
    OpenText(QStringLiteral("kept kept"));
    const QString summary = form1_->Lab_Count->text();
    OpenAWaitingFifo([](QProgressDialog* dialog) {
      // The dialog's only push button is its Cancel button.
      auto* cancel = dialog->findChild<QPushButton*>();
      QCOMPARE(cancel->text(), QStringLiteral("Отмена"));
      QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QCOMPARE(Shown(), QStringList{QStringLiteral("kept                    2")});
    QCOMPARE(form1_->Lab_Count->text(), summary);
    // A cancel reports nothing at all.
    QVERIFY(dialogs_.informations.isEmpty() && dialogs_.errors.isEmpty());
    // Escape cancels too.
    OpenAWaitingFifo([](QProgressDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QCOMPARE(Shown(), QStringList{QStringLiteral("kept                    2")});
  }

  void keysPressedDuringACountDoNothing() {
    Start();
    OpenAWaitingFifo([this](QProgressDialog* dialog) {
      // F5, F3 and the close button are all ignored while the count runs; only the dialog's Cancel
      // ends it.
      QTest::keyClick(form1_.get(), Qt::Key_F5);  // Exit
      QTest::keyClick(form1_.get(), Qt::Key_F3);  // Open again
      QTest::mouseClick(form1_->SBut_Close, Qt::LeftButton);
      QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    });
    QVERIFY(form1_->isVisible());
    // The second F3 never asked for a file.
    QCOMPARE(dialogs_.openAsked, 1);
  }

  void closingDuringACountCancelsItAndSavesTheSettings() {
    Start();
    form1_->RGr2->SetItemIndex(soCount);
    // How fast the close takes effect is measured in window_bench, not here.
    OpenAWaitingFifo([&](QProgressDialog*) { form1_->close(); });
    // Closing cancels the count, and the window goes.
    QVERIFY(!form1_->isVisible());
    // Sort=1, the count order set above, is saved.
    QVERIFY(ReadFile(QStringLiteral("Tallyvane.ini")).contains("Sort=1"));
  }

  void aUtf8FileIsCountedAndItsReportSavedInUtf8() {
    Start();
    form1_->RGr2->SetItemIndex(soAlphabet);
    // A UTF-8 file with ё in every word.
    WriteFile(QStringLiteral("utf8.txt"), QStringLiteral("Всё ещё ёлка, всё!").toUtf8());
    dialogs_.openAnswers.push_back(Path(QStringLiteral("utf8.txt")));
    QTest::keyClick(form1_.get(), Qt::Key_F3);
    Counted();
    const QStringList lines = {QStringLiteral("всё                     2"), QStringLiteral("ещё                     1"),
                               QStringLiteral("ёлка                    1")};
    QCOMPARE(Shown(), lines);
    dialogs_.saveAnswers.push_back(Path(QStringLiteral("report.txt")));
    QTest::keyClick(form1_.get(), Qt::Key_F2);
    // A UTF-8 text's report is saved in UTF-8.
    QCOMPARE(ReadFile(QStringLiteral("report.txt")), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    // A Windows-1251 file's report stays in Windows-1251.
    OpenText(QStringLiteral("всё"));
    dialogs_.saveAnswers.push_back(Path(QStringLiteral("report.txt")));
    QTest::keyClick(form1_.get(), Qt::Key_F2);
    QCOMPARE(ReadFile(QStringLiteral("report.txt")), Cp1251(QStringLiteral("всё                     1\r\n")));
  }

  void helpShowsTheHelpWindowAndEscapeClosesIt() {
    Start();
    QVERIFY(!form2_->isVisible());
    QTest::keyClick(form1_.get(), Qt::Key_F1);
    QVERIFY(form2_->isVisible());
    QCOMPARE(form2_->windowTitle(), QStringLiteral("Помощь"));
    // The help window's fixed size.
    QCOMPARE(form2_->size(), QSize(392, 423));
    QStringList expected;
    // The expected text: the stored help lines, one per memo line.
    for (const char16_t* line : kHelpLines) expected << QString::fromUtf16(line);
    QCOMPARE(form2_->Memo1->toPlainText().split(u'\n'), expected);
    // The commands of old, then what came since, each named by its key or its box.
    const QString help = expected.join(u' ');
    for (const QString& named : {QStringLiteral("Ctrl+F"), QStringLiteral("«*ость»"), QStringLiteral("«Где встречается»"),
                                 QStringLiteral("Shift+F3"), QStringLiteral("Ctrl+C"), QStringLiteral("JSON"),
                                 QStringLiteral("«е и ё — одна буква»"), QStringLiteral("«Объединять формы слова»"),
                                 QStringLiteral("«Без служебных слов»"), QStringLiteral("недавних файлов"),
                                 QStringLiteral("«Сравнить с…»")}) {
      QVERIFY2(help.contains(named), qPrintable(named));
    }
    // Entries 5 and 15 keep their leading and trailing spaces exactly.
    QCOMPARE(expected[5], QStringLiteral("     Программа предназначена для подсчета общего "));
    QCOMPARE(expected[15], QStringLiteral("       текстового файла или кнопку \"Вставить из буфера  "));

    // Escape hides the help from the memo, the site label and the window itself.
    for (QWidget* control : std::initializer_list<QWidget*>{form2_->Memo1, form2_->SText_Site, form2_.get()}) {
      ShowHelp();
      control->setFocus();
      QTest::keyClick(control, Qt::Key_Escape);
      QVERIFY(!form2_->isVisible());
    }
    ShowHelp();
    // Shown again, the help text is unchanged.
    QCOMPARE(form2_->Memo1->toPlainText().split(u'\n'), expected);
  }

  void theHeaderPassesTheFocusToTheText() {
    Start();
    ShowHelp();
    // A click on the header memo at (300, 10).
    QTest::mouseClick(form2_->Memo2->viewport(), Qt::LeftButton, {}, QPoint(300, 10));
    QCOMPARE(QApplication::focusWidget(), form2_->Memo1);
  }

  void commandKeysDoNothingInTheHelpWindow() {
    Start();
    ShowHelp();
    // Command keys in the help window reach none of the main window's commands.
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5}) QTest::keyClick(form2_->Memo1, key);
    QCOMPARE(dialogs_.openAsked, 0);
    QVERIFY(dialogs_.informations.isEmpty());
    QVERIFY(form1_->isVisible());
    QVERIFY(form2_->isVisible());
  }

  void aVeryLongWordIsShownShortenedAndSavedWhole() {
    Start();
    // Two million letters in one word.
    const QString word(2'000'000, u'ж');
    OpenText(word + QStringLiteral(" short"));
    const QStringList shown = Shown();
    QCOMPARE(shown.size(), 2);
    // Shown as 200 letters, an ellipsis and the count, under 300 characters in all.
    QVERIFY(shown[0].size() < 300);
    QVERIFY(shown[0].startsWith(QString(200, u'ж') + u'…'));
    QVERIFY(shown[0].endsWith(QStringLiteral("  1")));
    dialogs_.saveAnswers.push_back(Path(QStringLiteral("report.txt")));
    QTest::keyClick(form1_.get(), Qt::Key_F2);
    // Saved whole, then four spaces and its count.
    QCOMPARE(ReadFile(QStringLiteral("report.txt")),
             Cp1251(word + QStringLiteral("    1\r\nshort                   1\r\n")));
  }

  void hostileSettingsFilesReportAtMostOneError_data() {
    QTest::addColumn<QByteArray>("file");
    // Binary bytes with NULs; the length is given so the NULs are kept.
    QTest::newRow("binary") << QByteArray("\x00\xFF[Option]\x00Lang=\x01\r\nMin=\xC0\r\n", 22);
    // Keys given twice, the last Min not a number.
    QTest::newRow("keys twice") << QByteArray("[Option]\r\nLang=0\r\nLang=1\r\nMin=3\r\nMin=x\r\n");
    // A number too small for a double, and nan.
    QTest::newRow("1e-400") << QByteArray("[Option]\r\nMin=1e-400\r\nMax=nan\r\n");
    // Minus zero, non-ASCII digit bytes and inf.
    QTest::newRow("odd numbers") << QByteArray("[Option]\r\nMin=-0\r\nMax=\xD9\xA3\r\nRepeat=inf\r\n");
    // A 30 MiB line of one letter between the section and a valid key.
    QTest::newRow("huge") << QByteArray("[Option]\r\n") + QByteArray(30 << 20, 'x') + QByteArray("\r\nSort=0\r\n");
  }

  void hostileSettingsFilesReportAtMostOneError() {
    QFETCH(QByteArray, file);
    WriteFile(QStringLiteral("Tallyvane.ini"), file);
    Start();
    // At most one error at start, and counting still works afterwards.
    QVERIFY(dialogs_.errors.size() <= 1);
    OpenText(QStringLiteral("окно работает window works"));
    QVERIFY(!Shown().isEmpty());
    form1_->close();
    // Still at most one once closing has written the settings.
    QVERIFY(dialogs_.errors.size() <= 1);
  }

  // One file dropped is counted as Open counts it; several, or a folder, as one text.
  void droppingAFileCountsIt() {
    Start();
    WriteFile(QStringLiteral("dropped.txt"), "dropped words");
    WriteFile(QStringLiteral("more.txt"), "more words");
    const auto dropped = [&](const QList<QUrl>& urls) {
      QMimeData data;
      data.setUrls(urls);
      QDropEvent drop(QPointF(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      // Delivered as the window system would after a drag; no drag manager runs offscreen.
      static_cast<QObject*>(form1_.get())->event(&drop);
      Counted();
      // The window takes the drop as a copy.
      QCOMPARE(drop.dropAction(), Qt::CopyAction);  // never a move
    };
    dropped({QUrl::fromLocalFile(Path(QStringLiteral("dropped.txt")))});
    QCOMPARE(Shown(), (QStringList{QStringLiteral("dropped                 1"), QStringLiteral("words                   1")}));
    dropped({QUrl::fromLocalFile(Path(QStringLiteral("dropped.txt"))), QUrl::fromLocalFile(Path(QStringLiteral("more.txt")))});
    // Two files count as one text, so "words" counts 2.
    QCOMPARE(Shown(), (QStringList{QStringLiteral("dropped                 1"), QStringLiteral("words                   2"),
                                   QStringLiteral("more                    1")}));
    QDir(dir_.path()).mkpath(QStringLiteral("folder"));
    QFile::rename(Path(QStringLiteral("more.txt")), Path(QStringLiteral("folder/more.txt")));
    // The folder holds only more.txt now.
    dropped({QUrl::fromLocalFile(Path(QStringLiteral("folder")))});
    QCOMPARE(Shown(), (QStringList{QStringLiteral("more                    1"), QStringLiteral("words                   1")}));
  }

  // The name's extension says the format, whatever file type the dialog
  // last had; the dialog offers a name beside the text counted.
  void saveWritesTheFormatTheNameSaysBesideTheText() {
    Start();
    form1_->RGr2->SetItemIndex(soAlphabet);
    OpenText(QStringLiteral("бок бок ах"));
    // Nothing saved yet, so no name was offered.
    QCOMPARE(dialogs_.saveOffered, QString());
    struct Case {
      ListFormat chosen;
      QString name;
      QByteArray written;
    };
    const QByteArray report = Cp1251(QStringLiteral("ах                      1\r\nбок                     2\r\n"));
    // The extension decides the format over the chosen type, in either case; an unknown extension
    // falls back to the chosen type.
    const Case cases[] = {
        {ListFormat::Json, QStringLiteral("out.csv"), QStringLiteral("word,count\r\nах,1\r\nбок,2\r\n").toUtf8()},
        {ListFormat::Report, QStringLiteral("out5.tsv"), QStringLiteral("ах\t1\nбок\t2\n").toUtf8()},
        {ListFormat::Tsv, QStringLiteral("out.TXT"), report},
        {ListFormat::Report, QStringLiteral("out.list"), report},  // no known extension: the type chosen
    };
    for (const Case& c : cases) {
      dialogs_.saveFormat = c.chosen;
      dialogs_.saveAnswers.push_back(Path(c.name));
      QTest::keyClick(form1_.get(), Qt::Key_F2);
      QCOMPARE(ReadFile(c.name), c.written);
    }
    // The name offered: the last one saved, until another text is counted.
    QCOMPARE(dialogs_.saveOffered, Path(QStringLiteral("out.TXT")));
    OpenText(QStringLiteral("новый текст"));
    dialogs_.saveFormat = ListFormat::Report;
    QTest::keyClick(form1_.get(), Qt::Key_F2);
    // After a new count the offered name is built from the counted file's: "text-words.txt" beside
    // it.
    QCOMPARE(dialogs_.saveOffered, Path(QStringLiteral("text-words.txt")));
  }

  // With a find active, Save asks whether to keep only the rows found.
  void saveOffersOnlyTheRowsFound() {
    Start();
    form1_->RGr2->SetItemIndex(soAlphabet);
    OpenText(QStringLiteral("кот котёнок скот пёс кот"));
    // "кот" matches кот, котёнок and скот, 3 of the 4 rows.
    form1_->Edit_Find->setText(QStringLiteral("кот"));
    QTRY_COMPARE(form1_->LBox->model()->rowCount(), 3);
    dialogs_.saveFormat = ListFormat::Tsv;
    // 0 saves only the rows found, 1 every row, and -1 cancels before the file dialog.
    dialogs_.choiceAnswers = {0, 1, -1};
    for (const QString& name : {QStringLiteral("found.tsv"), QStringLiteral("all.tsv"), QStringLiteral("none.tsv")}) {
      dialogs_.saveAnswers.push_back(Path(name));
      QTest::keyClick(form1_.get(), Qt::Key_F2);
    }
    QCOMPARE(dialogs_.questions.first(), QStringLiteral("Найдено строк: 3 из 4. Что сохранить?"));
    QCOMPARE(ReadFile(QStringLiteral("found.tsv")), QStringLiteral("кот\t2\nкотёнок\t1\nскот\t1\n").toUtf8());
    QCOMPARE(ReadFile(QStringLiteral("all.tsv")), QStringLiteral("кот\t2\nкотёнок\t1\nпёс\t1\nскот\t1\n").toUtf8());
    QCOMPARE(ReadFile(QStringLiteral("none.tsv")), QByteArray("<missing>"));  // cancelled: no dialog asked
    // The third name was never taken; it is cleared so the next F2 does not take it.
    dialogs_.saveAnswers.clear();
    // Without a find, no question.
    form1_->Edit_Find->clear();
    dialogs_.saveAnswers.push_back(Path(QStringLiteral("plain.tsv")));
    QTest::keyClick(form1_.get(), Qt::Key_F2);
    // Without a find, no new question is asked.
    QCOMPARE(dialogs_.questions.size(), 3);
    QCOMPARE(ReadFile(QStringLiteral("plain.tsv")), ReadFile(QStringLiteral("all.tsv")));
  }

  void saveAsksBeforeReplacingAFile() {
    WriteFile(QStringLiteral("text.txt"), "precious text");
    for (const bool replace : {false, true}) {
      QFileDialog dialog;
      // A save dialog set up as the program sets it, asking before replacing a file.
      ConfigureFileDialog(dialog, QFileDialog::AcceptSave);
      dialog.setDirectory(dir_.path());
      dialog.selectFile(Path(QStringLiteral("text.txt")));
      dialog.show();
      QString question;
      // The question box is modal; the timer fires inside its loop, records its text and answers
      // it.
      QTimer::singleShot(100, &dialog, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        question = box->text();
        box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
      });
      // Invoking accept returns only after the box is answered.
      QMetaObject::invokeMethod(&dialog, "accept");  // as the Save button does
      QVERIFY(question.contains(QStringLiteral("text.txt")));
      // «Нет» leaves the dialog not accepted; «Да» accepts it and closes it.
      QCOMPARE(dialog.result(), replace ? QDialog::Accepted : QDialog::Rejected);
      QCOMPARE(dialog.isVisible(), !replace);  // «Нет» returns to the dialog
    }
  }

  void helpComesBackFromTheTaskbar() {
    Start();
    ShowHelp();
    // Minimised, it has to be restored by the next F1.
    form2_->showMinimized();
    ShowHelp();
    QVERIFY(!(form2_->windowState() & Qt::WindowMinimized));
  }

  void allFilesInTheFileDialogMeansEveryFile() {
    WriteFile(QStringLiteral("README"), "no extension");
    QFileDialog dialog;
    ConfigureFileDialog(dialog, QFileDialog::AcceptOpen);
    // Two filters; "Все файлы" must let a file with no extension through.
    QCOMPARE(dialog.nameFilters(), (QStringList{QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*.*)")}));
    dialog.setDirectory(dir_.path());
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    types->setCurrentIndex(1);
    // activated is the signal a user's choice emits; setCurrentIndex alone does not emit it.
    emit types->activated(1);  // as the user's choice in the list does
    QCoreApplication::processEvents();
    auto* files = dialog.findChild<QFileSystemModel*>();
    QVERIFY(files);
    // The model's filter becomes "*", not "*.*".
    QCOMPARE(files->nameFilters(), QStringList{QStringLiteral("*")});
  }

  void linksHandTheirAddressesToTheDesktop() {
    Start();
    // Clicks on the two link labels go through OpenUrl and are only recorded.
    QTest::mouseClick(form2_->SText_Site, Qt::LeftButton);
    QTest::mouseClick(form2_->SText_Post, Qt::LeftButton);
    QCOMPARE(dialogs_.urls, (QStringList{QStringLiteral("http://www.tallyvane.example.org"),
                                         QStringLiteral("mailto:author@tallyvane.example.org?subject=Tallyvane  ver 1.0")}));
    QCOMPARE(form2_->SText_Site->toolTip(), QStringLiteral("Посетить сайт:\nwww.Tallyvane.example.org"));
  }

  // «График» draws the list shown now and follows its options at once; it
  // is saved as SVG or PNG by the name's extension and copied as both.
  void theChartFollowsTheListAndIsSavedAndCopied() {
    Start();
    form1_->RGr2->SetItemIndex(soAlphabet);
    // стол 3, стул 2, окно 1 and и 1.
    OpenText(QStringLiteral("окно стул стол стол стул стол и"));
    form1_->chart1->trigger();
    auto* window = form1_->findChild<ChartWindow*>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // The top chart's words, or none while another chart is shown.
    const auto shownTop = [window]() -> std::vector<QString> {
      const auto* top = window->View->Shown() ? std::get_if<TopChart>(window->View->Shown().get()) : nullptr;
      return top ? top->words : std::vector<QString>{};
    };
    // The most frequent first, whatever order the list is in.
    QCOMPARE(shownTop(), (std::vector<QString>{"стол", "стул", "и", "окно"}));
    window->Spin_Top->setValue(2);
    // Top 2 keeps стол and стул.
    QCOMPARE(shownTop(), (std::vector<QString>{"стол", "стул"}));
    // Min 2 drops "и".
    form1_->RSpin_Min->SetValue(2);  // longer than two letters
    QTRY_COMPARE(shownTop(), (std::vector<QString>{"стол", "стул"}));
    window->Spin_Top->setValue(20);
    // Top 20 shows every word that passes, three of them.
    QCOMPARE(shownTop(), (std::vector<QString>{"стол", "стул", "окно"}));

    window->Combo_Kind->setCurrentIndex(ChartWindow::Zipf);
    // The Zipf chart replaces the top chart once it is made.
    QTRY_VERIFY(window->View->Shown() && std::holds_alternative<ZipfChart>(*window->View->Shown()));
    // Counts in falling order: 3, 2, 1.
    QCOMPARE(std::get<ZipfChart>(*window->View->Shown()).counts, (std::vector<std::uint64_t>{3, 2, 1}));
    // The top-count field hides for this chart.
    QVERIFY(!window->Spin_Top->isVisible());

    // Three names: SVG, PNG in capitals, and a folder that does not exist.
    dialogs_.saveAnswers = {Path(QStringLiteral("zipf.svg")), Path(QStringLiteral("zipf.PNG")),
                            Path(QStringLiteral("no/zipf.png"))};
    QTest::mouseClick(window->But_Save, Qt::LeftButton);
    // First save: no name offered.
    QCOMPARE(dialogs_.chartOffered, QString());
    // Ctrl+S saves again, offering the last name saved.
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs_.chartOffered, Path(QStringLiteral("zipf.svg")));
    QVERIFY(ReadFile(QStringLiteral("zipf.svg")).contains("<svg"));
    QVERIFY(QString::fromUtf8(ReadFile(QStringLiteral("zipf.svg"))).contains(QStringLiteral("наклон −")));
    // The upper-case extension still writes PNG.
    QVERIFY(!QImage::fromData(ReadFile(QStringLiteral("zipf.PNG")), "PNG").isNull());
    QTest::mouseClick(window->But_Save, Qt::LeftButton);
    QCOMPARE(dialogs_.errors, QStringList{QStringLiteral("Cannot create file ") + Path(QStringLiteral("no/zipf.png")) +
                                          QStringLiteral(": No such file or directory.")});

    QTest::mouseClick(window->But_Copy, Qt::LeftButton);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    // Copy puts both a bitmap and the SVG text on the clipboard.
    QVERIFY(copied->hasImage());
    QVERIFY(copied->data(QStringLiteral("image/svg+xml")).contains("<svg"));
    window->close();
  }

  // «Где в тексте» from a concordance: a tick for each occurrence at its
  // place in the text; a click on one shows its line.
  void aConcordanceShowsWhereInTheTextItsWordOccurs() {
    Start();
    OpenText(QStringLiteral("Стол стоял.\r\nНа столе — СТОЛ\rи стол, и стул\n"));
    ConcordanceWindow* concordance = ConcordanceOf(QStringLiteral("стол"));
    QVERIFY(concordance);
    QTest::mouseClick(concordance->But_Where, Qt::LeftButton);
    auto* window = concordance->findChild<DispersionWindow*>();
    QVERIFY(window);
    QTRY_VERIFY(!window->Finding() && window->View->Shown());
    const auto& chart = std::get<DispersionChart>(*window->View->Shown());
    // The word, in guillemets, titles the chart.
    QCOMPARE(chart.word, QStringLiteral("«стол»"));
    QCOMPARE(chart.strips.size(), std::size_t(1));
    const DispersionStrip& strip = chart.strips[0];
    QCOMPARE(strip.name, std::string("text.txt"));
    QCOMPARE(strip.occurrences.size(), std::size_t(3));
    QCOMPARE(strip.occurrences[1].line, std::uint64_t(2));
    // Positions rise strictly and stay within the strip's length.
    QVERIFY(strip.occurrences[0].at < strip.occurrences[1].at && strip.occurrences[1].at < strip.occurrences[2].at);
    QVERIFY(strip.occurrences[2].at < strip.length);

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect area = window->View->rect();
    std::optional<QPoint> second;
    // Scans every pixel of the view with the hit test the view uses, until one hits occurrence 1.
    for (int y = 0; y < area.height() && !second; ++y) {
      for (int x = 0; x < area.width() && !second; ++x) {
        const auto hit = DispersionTickAt(chart, area, ChartFont(), QPointF(x, y));
        if (hit && hit->occurrence == 1) second = QPoint(x, y);
      }
    }
    QVERIFY(second);
    // A click on that tick shows its line.
    QTest::mouseClick(window->View, Qt::LeftButton, {}, *second);
    QVERIFY2(window->Lab_Line->text().startsWith(QStringLiteral("Строка 2: ")), qPrintable(window->Lab_Line->text()));
    QVERIFY(window->Lab_Line->text().contains(QStringLiteral("«СТОЛ»")));
    concordance->close();
  }
};

// QTEST_MAIN builds the application and runs every private slot of WindowTest.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
