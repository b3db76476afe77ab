// The window's keywords against a reference, driven as a user drives it:
// the main window counts a text, «Сравнить с…» is answered through the
// dialogs' seam.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QHeaderView>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/KeynessWindow.h"
#include "ui/Unit1.h"

#include "answered_dialogs.h"

namespace {

QByteArray Repeated(const char* word, int times) {
  QByteArray text;
  for (int i = 0; i < times; ++i) text += QByteArray(word) + ' ';
  return text;
}

// Every cell of the table, a row a line, tab between cells.
QStringList Rows(const QStandardItemModel& model) {
  QStringList rows;
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) cells << model.item(row, column)->text();
    rows << cells.join(u'\t');
  }
  return rows;
}

}  // namespace

class KeynessWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  AnsweredDialogs dialogs_;
  std::unique_ptr<TForm1> form1_;

  QString Path(const QString& name) const { return dir_.filePath(name); }
  void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(Path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  // The text counted in the main window, then compared with `reference`.
  KeynessWindow* Compare(const QByteArray& text, const QString& reference) {
    WriteFile(QStringLiteral("text.txt"), text);
    form1_->OpenFile(Path(QStringLiteral("text.txt")));
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!form1_->Counting(), 120000); }();
    dialogs_.openAnswers = {reference};
    form1_->compare1->trigger();
    return form1_->findChild<KeynessWindow*>();
  }

  static void Computed(KeynessWindow* window) { QTRY_VERIFY_WITH_TIMEOUT(!window->Computing(), 120000); }

 private slots:
  void init() {
    dialogs_.openAnswers.clear();
    dialogs_.saveAnswers.clear();
    dialogs_.errors.clear();
    dialogs_.informations.clear();
    form1_ = std::make_unique<TForm1>(dialogs_, Path(QStringLiteral("Tallyvane.ini")).toStdString());
    form1_->show();
  }
  void cleanup() { form1_.reset(); }

  // Worked by hand: 10 of 11 words against 1 of 11 gives G2 8.55
  // (2 (10 ln(10/5.5) + ln(1/5.5))) and log ratio log2 10 = 3.32; the same
  // reference as a text and as each saved list the program writes.
  void keywordsAgainstEachKindOfReference_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("reference");
    QTest::newRow("text") << "ref.txt" << Repeated("пёс", 10) + "кот";
    QTest::newRow("tsv") << "ref.tsv" << QByteArray("пёс\t10\nкот\t1\n");
    QTest::newRow("csv") << "ref.csv" << QByteArray("word,count\nпёс,10\nкот,1\n");
    QTest::newRow("json") << "ref.json"
                          << QByteArray(R"({"total": 11, "words": [{"word": "пёс", "count": 10}, )"
                                        R"({"word": "кот", "count": 1}]})");
  }
  void keywordsAgainstEachKindOfReference() {
    QFETCH(QString, name);
    QFETCH(QByteArray, reference);
    WriteFile(name, reference);
    KeynessWindow* window = Compare(Repeated("кот", 10) + "пёс", Path(name));
    QVERIFY(window);
    Computed(window);
    QCOMPARE(dialogs_.errors, QStringList());
    // Shown as the list shows numbers: digits grouped, a decimal comma.
    QCOMPARE(Rows(*window->Model()),
             QStringList({QStringLiteral("кот\t10\t1\t909\u00A0090,91\t90\u00A0909,09\t8,55\t3,32\tв тексте"),
                          QStringLiteral("пёс\t1\t10\t90\u00A0909,09\t909\u00A0090,91\t8,55\t-3,32\tв образце")}));
    // The two kinds told apart by colour, not only by the column.
    QVERIFY(window->Model()->item(0, 6)->foreground() != window->Model()->item(1, 6)->foreground());
  }

  // A header click sorts; Ctrl+C copies the rows as the saved files write
  // numbers, for a spreadsheet in any language; Save writes what the counter writes.
  void sortCopyAndSave() {
    WriteFile(QStringLiteral("ref.txt"), Repeated("пёс", 10) + "кот");
    KeynessWindow* window = Compare(Repeated("кот", 10) + "пёс", Path(QStringLiteral("ref.txt")));
    QVERIFY(window);
    Computed(window);
    window->View->sortByColumn(6, Qt::AscendingOrder);
    QCOMPARE(window->Model()->item(0, 0)->text(), QStringLiteral("пёс"));
    window->View->selectRow(0);
    window->View->setFocus();
    QTest::keyClick(window->View, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("пёс\t1\t10\t90909.09\t909090.91\t8.55\t-3.32\tв образце\n"));
    dialogs_.saveAnswers = {Path(QStringLiteral("keywords.csv"))};
    window->SaveClick();
    QFile saved(Path(QStringLiteral("keywords.csv")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(saved.readAll());
    QVERIFY2(csv.startsWith(QStringLiteral("word,count,ref_count,per_million,ref_per_million,g2,log_ratio")), qPrintable(csv));
    QVERIFY2(csv.contains(QStringLiteral("кот,10,1,909090.91,90909.09,8.55,3.32")), qPrintable(csv));
  }

  void unreadableReferenceNamedWithTheReason() {
    const QString missing = Path(QStringLiteral("no such reference.txt"));
    KeynessWindow* window = Compare(Repeated("кот", 10), missing);
    if (window) {
      QPointer<KeynessWindow> watched = window;
      QTRY_VERIFY(!watched || !watched->Computing());
    }
    QTRY_COMPARE(dialogs_.errors.size(), 1);
    QVERIFY2(dialogs_.errors[0].contains(missing), qPrintable(dialogs_.errors[0]));
    QVERIFY2(dialogs_.errors[0].contains(QStringLiteral("No such file or directory")), qPrintable(dialogs_.errors[0]));
  }

  // е and ё taken as one at once, from the words kept: the text itself is gone by then.
  void optionsAppliedAtOnce() {
    WriteFile(QStringLiteral("ref.txt"), Repeated("еж", 10) + Repeated("кот", 10));
    KeynessWindow* window = Compare(Repeated("ёж", 10) + Repeated("кот", 10) + Repeated("дом", 10),
                                    Path(QStringLiteral("ref.txt")));
    QVERIFY(window);
    Computed(window);
    const auto words = [window] {
      QStringList shown;
      for (int row = 0; row < window->Model()->rowCount(); ++row) shown << window->Model()->item(row, 0)->text();
      shown.sort();
      return shown;
    };
    QCOMPARE(words(), QStringList({"дом", "еж", "ёж"}));
    QVERIFY(QFile::remove(Path(QStringLiteral("text.txt"))));
    form1_->Chk_Yo->setChecked(true);
    Computed(window);
    QCOMPARE(words(), QStringList({"дом"}));
    QCOMPARE(dialogs_.errors, QStringList());
  }

  // A folder's texts are one reference; a higher threshold leaves out the
  // keywords below it at once, and says which it is.
  void folderReferenceAndThreshold() {
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("ref/inner")));
    WriteFile(QStringLiteral("ref/a.txt"), Repeated("пёс", 6));
    WriteFile(QStringLiteral("ref/inner/b.txt"), Repeated("пёс", 4) + "кот");
    WriteFile(QStringLiteral("text.txt"), Repeated("кот", 10) + "пёс");
    form1_->OpenFile(Path(QStringLiteral("text.txt")));
    QTRY_VERIFY_WITH_TIMEOUT(!form1_->Counting(), 120000);
    dialogs_.folderAnswers = {Path(QStringLiteral("ref"))};
    form1_->compareFolder1->trigger();
    auto* window = form1_->findChild<KeynessWindow*>();
    QVERIFY(window);
    Computed(window);
    QCOMPARE(dialogs_.errors, QStringList());
    QVERIFY2(window->windowTitle().endsWith(QStringLiteral("ref")), qPrintable(window->windowTitle()));
    QCOMPARE(window->Model()->rowCount(), 2);  // G2 8.55, as against the same words in one file
    QCOMPARE(window->Model()->item(0, 5)->text(), QStringLiteral("8,55"));
    window->Box_MinG2->setCurrentIndex(2);  // 10.83
    Computed(window);
    QCOMPARE(window->Model()->rowCount(), 0);
    QVERIFY2(window->Lab_Status->text().contains(QStringLiteral("10,83")), qPrintable(window->Lab_Status->text()));
  }

  void escapeCloses() {
    WriteFile(QStringLiteral("ref.txt"), Repeated("пёс", 10));
    QPointer<KeynessWindow> window = Compare(Repeated("кот", 10), Path(QStringLiteral("ref.txt")));
    QVERIFY(window);
    Computed(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->View, Qt::Key_Escape);
    QTRY_VERIFY(!window);
  }
};

QTEST_MAIN(KeynessWindowTest)
#include "keyness_window_test.moc"
