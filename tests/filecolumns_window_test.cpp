// The window's list with a column a file: a folder counted through the
// dialogs' seam shows «Файлов» and each file's counts, orders them by a
// header's click, copies and saves them as the counter writes them, and
// relists them when an option changes; one file shows the list as ever.
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "count/wordforms.h"
#include "encoding/codepage.h"
#include "ui/Controls.h"
#include "ui/RXSpin.h"
#include "ui/ReportModel.h"
#include "ui/Unit1.h"
#include "ui/WordListView.h"

#include "answered_dialogs.h"

namespace {

QByteArray Cp1251(const QString& text) { return QByteArray::fromStdString(cp1251::FromUtf8(text.toStdString())); }

// A cell's number, its digits grouped by the window.
qulonglong Number(const QModelIndex& index) {
  return index.data().toString().remove(QChar(0x00A0)).toULongLong();
}

}  // namespace

class FileColumnsWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  AnsweredDialogs dialogs_;
  std::unique_ptr<TForm1> form1_;

  QString Path(const QString& name) const { return dir_.filePath(name); }
  void WriteFile(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(Path(name)).path());
    QFile file(Path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  QByteArray ReadFile(const QString& name) {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  const QAbstractItemModel& Model() const { return *form1_->LBox->model(); }
  QHeaderView& Header() const { return *form1_->LBox->horizontalHeader(); }
  void Counted() { QTRY_VERIFY_WITH_TIMEOUT(!form1_->Counting(), 120000); }

  // The folder's three files, two of them in folders of their own.
  void WriteFolder(const QString& folder) {
    WriteFile(folder + QStringLiteral("/a.txt"), Cp1251(QStringLiteral("кот кот пёс")));
    WriteFile(folder + QStringLiteral("/sub/b.txt"), Cp1251(QStringLiteral("кот ёж Ещё")));
    WriteFile(folder + QStringLiteral("/sub/deep/c.txt"), Cp1251(QStringLiteral("ещё ещё еще кот dog")));
  }
  // Ctrl+Shift+O with the folder chosen.
  void OpenFolder(const QString& folder = QStringLiteral("texts")) {
    dialogs_.folderAnswers.push_back(Path(folder));
    QTest::keyClick(form1_.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    Counted();
    QVERIFY(dialogs_.errors.isEmpty());
  }
  QStringList Headers() const {
    QStringList headers;
    for (int column = 0; column < Model().columnCount(); ++column) {
      headers << Model().headerData(column, Qt::Horizontal).toString();
    }
    return headers;
  }
  // Each row's cells, tab between them, digits plain.
  QStringList Rows() const {
    QStringList rows;
    for (int row = 0; row < Model().rowCount(); ++row) {
      QStringList cells{Model().index(row, 0).data().toString()};
      for (int column = 1; column < Model().columnCount(); ++column) {
        cells << QString::number(Number(Model().index(row, column)));
      }
      rows << cells.join(u'\t');
    }
    return rows;
  }
  void ClickHeader(int column) {
    QTest::mouseClick(Header().viewport(), Qt::LeftButton, {},
                      QPoint(Header().sectionViewportPosition(column) + Header().sectionSize(column) / 2,
                             Header().height() / 2));
  }
  void SelectRow(int row) {
    form1_->LBox->setFocus();
    form1_->LBox->selectionModel()->select(Model().index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                      QItemSelectionModel::Rows);
  }
  void TypeMin(const QString& value) {
    form1_->RSpin_Min->setFocus();
    form1_->RSpin_Min->selectAll();
    QTest::keyClicks(form1_->RSpin_Min, value);
  }
  // What tallyvane-count --per-file writes for the folder.
  QByteArray CounterWrites(const QStringList& options, const QString& folder = QStringLiteral("texts")) {
    QProcess counter;
    counter.start(QStringLiteral(TALLYVANE_COUNT),
                  QStringList{QStringLiteral("--per-file")} + options + QStringList{Path(folder)});
    if (!counter.waitForFinished(120000)) return "did not end";
    return counter.readAllStandardOutput();
  }

 private slots:
  void initTestCase() {
    // Nothing of the tests in the real home.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
      qputenv(name, dir_.filePath(QString::fromLatin1(name)).toLocal8Bit());
    }
    WriteFolder(QStringLiteral("texts"));
  }

  void init() {
    dialogs_ = AnsweredDialogs();
    dialogs_.choice = 1;  // «Весь список»
    QGuiApplication::clipboard()->clear();
    form1_ = std::make_unique<TForm1>(dialogs_, Path(QStringLiteral("Tallyvane.ini")).toStdString());
    form1_->show();
    form1_->activateWindow();  // the offscreen platform has no window manager to do it
    QVERIFY(QTest::qWaitForWindowActive(form1_.get()));
  }
  void cleanup() {
    form1_.reset();
    QFile::remove(Path(QStringLiteral("Tallyvane.ini")));
  }

  // The folder's files named as the counter names them, after «Файлов»;
  // each row's files' cells sum to its count, «Файлов» counts those not
  // zero, and a file's header tells its total of words.
  void aFolderShowsAColumnAFile() {
    OpenFolder();
    QCOMPARE(Headers(), (QStringList{"Слово", "Всего", "Файлов", "a.txt", "sub/b.txt", "sub/deep/c.txt"}));
    QVERIFY(Header().isVisibleTo(form1_.get()));
    QCOMPARE(Rows(), (QStringList{"кот\t4\t3\t2\t1\t1", "пёс\t1\t1\t1\t0\t0", "ёж\t1\t1\t0\t1\t0",
                                  "ещё\t3\t2\t0\t1\t2", "еще\t1\t1\t0\t0\t1", "dog\t1\t1\t0\t0\t1"}));
    for (int row = 0; row < Model().rowCount(); ++row) {
      qulonglong sum = 0, files = 0;
      for (int column = ReportModel::FilesColumn + 1; column < Model().columnCount(); ++column) {
        sum += Number(Model().index(row, column));
        files += Number(Model().index(row, column)) > 0;
      }
      QCOMPARE(sum, Number(Model().index(row, ReportModel::CountColumn)));
      QCOMPARE(files, Number(Model().index(row, ReportModel::FilesColumn)));
    }
    QCOMPARE(Model().headerData(5, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("sub/deep/c.txt\nВсего слов - 5"));
    QCOMPARE(form1_->Lab_Count->text(), QStringLiteral("Всего слов - 11, из них показано - 6"));
    // Every header whole at the window's size: none of these names is long.
    for (int column = 0; column < Model().columnCount(); ++column) {
      const QString name = Headers()[column];
      QVERIFY2(Header().sectionSize(column) > Header().fontMetrics().horizontalAdvance(name), qPrintable(name));
    }
  }

  // A click on a file's header: its largest counts first, rows that tie in
  // the list's order; again, the smallest first; a third time, the list's
  // own order. The word column orders alphabetically; the window's own
  // order chosen drops the header's.
  void aHeaderClickOrdersTheRowsByItsColumn() {
    OpenFolder();
    const QStringList own = Rows();
    ClickHeader(5);
    QCOMPARE(Rows().mid(0, 3), (QStringList{"ещё\t3\t2\t0\t1\t2", "кот\t4\t3\t2\t1\t1", "еще\t1\t1\t0\t0\t1"}));
    QCOMPARE(Rows()[3], QStringLiteral("dog\t1\t1\t0\t0\t1"));
    QCOMPARE(Header().sortIndicatorSection(), 5);
    // An option changed relists in the header's order.
    TypeMin(QStringLiteral("2"));
    QTRY_COMPARE(Model().rowCount(), 5);
    QCOMPARE(Rows().first(), QStringLiteral("ещё\t3\t2\t0\t1\t2"));
    QCOMPARE(Header().sortIndicatorSection(), 5);
    TypeMin(QStringLiteral("0"));
    QTRY_COMPARE(Model().rowCount(), 6);
    ClickHeader(5);
    QCOMPARE(Rows().mid(0, 3), (QStringList{"пёс\t1\t1\t1\t0\t0", "ёж\t1\t1\t0\t1\t0", "кот\t4\t3\t2\t1\t1"}));
    QCOMPARE(Rows().last(), QStringLiteral("ещё\t3\t2\t0\t1\t2"));
    ClickHeader(5);
    QCOMPARE(Rows(), own);
    ClickHeader(ReportModel::WordColumn);
    QStringList words;
    for (const QString& row : Rows()) words << row.section(u'\t', 0, 0);
    QCOMPARE(words, (QStringList{"dog", "еще", "ещё", "ёж", "кот", "пёс"}));
    // The rows found keep the header's order.
    form1_->Edit_Find->setText(QStringLiteral("е"));  // ё is a letter of its own here
    QTRY_COMPARE(Model().rowCount(), 2);
    QCOMPARE(Model().index(0, 0).data().toString(), QStringLiteral("еще"));
    form1_->Edit_Find->clear();
    form1_->RGr2->Item(1)->click();  // by count
    QTRY_COMPARE(Header().sortIndicatorSection(), -1);
    QCOMPARE(Model().index(0, 0).data().toString(), QStringLiteral("кот"));
    QCOMPARE(Model().index(1, 0).data().toString(), QStringLiteral("ещё"));
  }

  // Saved in the list's own order, whatever the header's, as the counter
  // writes the same folder with the same options.
  void savedAsTheCounterWritesTheFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    QTest::newRow("csv") << "list.csv" << "csv";
    QTest::newRow("tsv") << "list.tsv" << "tsv";
    QTest::newRow("json") << "list.json" << "json";
  }
  void savedAsTheCounterWritesTheFolder() {
    QFETCH(QString, name);
    QFETCH(QString, format);
    OpenFolder();
    ClickHeader(4);
    dialogs_.saveAnswers.push_back(Path(name));
    form1_->save1->trigger();
    QVERIFY(dialogs_.errors.isEmpty());
    const QByteArray expected = CounterWrites({"--format=" + format, "--sort=none", "--lang=both"});
    QVERIFY(expected.startsWith(format == "json" ? "{" : "word"));
    QCOMPARE(ReadFile(name), expected);
    // And with a limit and е for ё, applied at once.
    TypeMin(QStringLiteral("2"));
    form1_->Chk_Yo->setChecked(true);
    QTRY_COMPARE(Model().rowCount(), 4);
    dialogs_.saveAnswers.push_back(Path(name));
    form1_->save1->trigger();
    QCOMPARE(ReadFile(name), CounterWrites({"--format=" + format, "--sort=none", "--lang=both", "--min=2", "--yo=e"}));
  }

  // Ctrl+C: the rows selected, in the list's order, as the counter's TSV
  // with its header line.
  void copiedRowsHaveTheColumns() {
    OpenFolder();
    SelectRow(3);
    QTest::keyClick(form1_->LBox, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("word\tcount\tfiles\ta.txt\tsub/b.txt\tsub/deep/c.txt\nещё\t3\t2\t0\t1\t2\n"));
  }

  // Options applied at once relist the columns without reading the files:
  // е for ё joins two rows, cells and all; a language leaves its words, the
  // headers' totals those of its words; a length limit leaves the columns.
  void anOptionChangedRelistsTheColumns() {
    WriteFolder(QStringLiteral("changing"));
    OpenFolder(QStringLiteral("changing"));
    QFile::remove(Path(QStringLiteral("changing/sub/b.txt")));  // never read again
    form1_->Chk_Yo->setChecked(true);
    QTRY_COMPARE(Model().rowCount(), 5);
    QVERIFY(Rows().contains(QStringLiteral("еще\t4\t2\t0\t1\t3")));
    QVERIFY(Rows().contains(QStringLiteral("еж\t1\t1\t0\t1\t0")));
    form1_->RGr1->Item(1)->click();  // English
    QTRY_COMPARE(Rows(), QStringList{"dog\t1\t1\t0\t0\t1"});
    QCOMPARE(Model().headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("a.txt\nВсего слов - 0"));
    form1_->RGr1->Item(2)->click();
    TypeMin(QStringLiteral("2"));  // longer than two letters: ёж goes
    QTRY_COMPARE(Rows(), (QStringList{"кот\t4\t3\t2\t1\t1", "пес\t1\t1\t1\t0\t0", "еще\t4\t2\t0\t1\t3",
                                      "dog\t1\t1\t0\t0\t1"}));
    QCOMPARE(Model().columnCount(), 6);
    QVERIFY(dialogs_.errors.isEmpty());
  }

  // A lemma's row: in each file, the sum of its forms there; saved as the
  // counter writes the folder with --lemmas.
  void aLemmasCellsAreItsFormsSums() {
    if (WordForms().Missing(lnBoth)) QSKIP("hunspell-ru and wordnet-base are not installed");
    WriteFile(QStringLiteral("forms/x.txt"), Cp1251(QStringLiteral("Стол стола книги")));
    WriteFile(QStringLiteral("forms/y.txt"), Cp1251(QStringLiteral("столу")));
    OpenFolder(QStringLiteral("forms"));
    form1_->Chk_Lemmas->click();
    QTRY_COMPARE(Rows(), (QStringList{"стол\t3\t2\t2\t1", "книга\t1\t1\t1\t0"}));
    dialogs_.saveAnswers.push_back(Path(QStringLiteral("forms.csv")));
    form1_->save1->trigger();
    QCOMPARE(ReadFile(QStringLiteral("forms.csv")),
             CounterWrites({"--format=csv", "--sort=none", "--lang=both", "--lemmas"}, QStringLiteral("forms")));
    form1_->Chk_Lemmas->click();
    QTRY_COMPARE(Model().rowCount(), 4);
    QCOMPARE(Rows().first(), QStringLiteral("стол\t1\t1\t1\t0"));
  }

  // One file, or a folder of one: the list as ever, no header, two columns.
  void oneFileShowsNoColumns() {
    dialogs_.openAnswers.push_back(Path(QStringLiteral("texts/a.txt")));
    QTest::keyClick(form1_.get(), Qt::Key_F3);
    Counted();
    QCOMPARE(Model().columnCount(), 2);
    QVERIFY(!Header().isVisibleTo(form1_.get()));
    QCOMPARE(form1_->LBox->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    OpenFolder();
    QCOMPARE(Model().columnCount(), 6);
    WriteFile(QStringLiteral("one/only.txt"), Cp1251(QStringLiteral("кот")));
    dialogs_.folderAnswers.push_back(Path(QStringLiteral("one")));
    QTest::keyClick(form1_.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    Counted();
    QCOMPARE(Model().columnCount(), 2);
    QVERIFY(!Header().isVisibleTo(form1_.get()));
    QCOMPARE(form1_->LBox->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(Header().sectionResizeMode(ReportModel::WordColumn), QHeaderView::Stretch);
    QCOMPARE(Header().sectionResizeMode(ReportModel::CountColumn), QHeaderView::Fixed);
    SelectRow(0);
    QTest::keyClick(form1_->LBox, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("кот\t1\n"));
  }
};

QTEST_MAIN(FileColumnsWindowTest)
#include "filecolumns_window_test.moc"
