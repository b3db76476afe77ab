// The charts: drawn by the counter into SVG and PNG files with no display,
// their words as text, Zipf's slope against a least-squares fit of the
// test's own, and where a word occurs in each text.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "charts/chart.h"
#include "charts/chartfile.h"
#include "cli_run.h"
#include "cp.h"
#include "count/dispersion.h"
#include "count/rankfrequency.h"
#include "files.h"

namespace {

// The texts of an SVG's <text> elements, in order; fails the test on XML that does not parse.
std::vector<QString> SvgTexts(const std::string& svg) {
  QXmlStreamReader xml(QByteArray::fromStdString(svg));
  std::vector<QString> texts;
  bool root = false;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    root = root || xml.name() == QLatin1String("svg");
    if (xml.name() == QLatin1String("text")) texts.push_back(xml.readElementText(QXmlStreamReader::IncludeChildElements));
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_TRUE(root);
  return texts;
}

bool Has(const std::vector<QString>& texts, const QString& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A text in which word i occurs counts[i] times, the words mixed.
std::string TextOfCounts(const std::vector<int>& counts) {
  std::string text;
  for (int round = 0; round < *std::max_element(counts.begin(), counts.end()); ++round) {
    for (std::size_t i = 0; i < counts.size(); ++i) {
      if (round < counts[i]) text += std::string(1, static_cast<char>('a' + i)) + "w ";
    }
  }
  return text;
}

// The least-squares slope of log count on log rank, as any textbook writes it.
double OwnSlope(std::vector<int> counts) {
  std::sort(counts.rbegin(), counts.rend());
  const double n = static_cast<double>(counts.size());
  double meanX = 0, meanY = 0;
  for (std::size_t r = 0; r < counts.size(); ++r) {
    meanX += std::log(static_cast<double>(r + 1)) / n;
    meanY += std::log(static_cast<double>(counts[r])) / n;
  }
  double covariance = 0, variance = 0;
  for (std::size_t r = 0; r < counts.size(); ++r) {
    const double dx = std::log(static_cast<double>(r + 1)) - meanX;
    covariance += dx * (std::log(static_cast<double>(counts[r])) - meanY);
    variance += dx * dx;
  }
  return covariance / variance;
}

}  // namespace

// Without a display the counter draws the list's first words as bars: the
// SVG holds them as text, in the list's order, and the PNG decodes, taller
// for more words.
TEST_F(Cli, TopChartIsWrittenAsSvgAndPngWithNoDisplay) {
  const std::string book = dir_ / "book.txt";
  WriteBytes(book, "Стол и стул, стол и окно; стол.\n");
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY ";
  const Outcome svg = Run("-s count --chart=top -o " + (dir_ / "top.svg") + " " + book, "", noDisplay);
  ASSERT_EQ(svg.status, 0) << svg.err;
  EXPECT_EQ(svg.out, "");
  EXPECT_EQ(svg.err, "Всего слов - 7, из них показано - 4\n");  // no word from Qt
  const std::vector<QString> texts = SvgTexts(ReadBytes(dir_ / "top.svg"));
  std::vector<QString> words;
  for (const QString& text : texts) {
    if (text == QStringLiteral("стол") || text == QStringLiteral("и") || text == QStringLiteral("стул") ||
        text == QStringLiteral("окно")) {
      words.push_back(text);
    }
  }
  EXPECT_EQ(words, (std::vector<QString>{"стол", "и", "стул", "окно"}));
  EXPECT_TRUE(Has(texts, "3"));

  ASSERT_EQ(Run("-s count --chart=TOP --top=2 -o " + (dir_ / "two.PNG") + " " + book, "", noDisplay).status, 0);
  ASSERT_EQ(Run("-s count --chart=top -o " + (dir_ / "all.png") + " " + book, "", noDisplay).status, 0);
  const std::string two = ReadBytes(dir_ / "two.PNG"), all = ReadBytes(dir_ / "all.png");
  ASSERT_EQ(two.substr(0, 8), "\x89PNG\r\n\x1a\n");
  const QImage twoImage = QImage::fromData(QByteArray::fromStdString(two), "PNG");
  const QImage allImage = QImage::fromData(QByteArray::fromStdString(all), "PNG");
  ASSERT_FALSE(twoImage.isNull());
  ASSERT_FALSE(allImage.isNull());
  EXPECT_EQ(twoImage.width(), 720);
  EXPECT_GT(allImage.height(), twoImage.height());
}

// A bar chart holds 20 words unless --top says how many; --top=0, as for the
// list, is every word.
TEST_F(Cli, TopChartHoldsTwentyWordsOrAsManyAsTopSays) {
  const std::string book = dir_ / "many.txt";
  std::string text;
  for (char first = 'a'; first <= 'y'; ++first) text += std::string("w") + first + " ";
  WriteBytes(book, text);
  const auto drawn = [&](const std::string& top) {
    const Outcome run = Run(top + " --lang=en --chart=top -o " + (dir_ / "many.svg") + " " + book, "", "");
    EXPECT_EQ(run.status, 0) << run.err;
    int words = 0;
    for (const QString& svgText : SvgTexts(ReadBytes(dir_ / "many.svg"))) {
      if (svgText.size() == 2 && svgText.startsWith(u'w')) ++words;
    }
    return words;
  };
  EXPECT_EQ(drawn(""), 20);
  EXPECT_EQ(drawn("--top=3"), 3);
  EXPECT_EQ(drawn("--top=0"), 25);
}

// The slope written on Zipf's curve is the least-squares fit over every
// word, by the test's own sums: a list of exact Zipf counts gives -1.
TEST_F(Cli, ZipfSlopeIsTheLeastSquaresFitOfLogCountOnLogRank) {
  const std::vector<std::vector<int>> cases = {
      {60, 30, 20, 15, 12, 10},  // 60 / rank
      {8, 4, 4, 2, 1, 1, 1},
      {5, 5},  // a flat list
      {9, 1},
  };
  for (const std::vector<int>& counts : cases) {
    const double own = OwnSlope(counts);
    WriteBytes(dir_ / "text.txt", TextOfCounts(counts));
    const Outcome run = Run("--chart=zipf -o " + (dir_ / "zipf.svg") + " " + (dir_ / "text.txt"));
    ASSERT_EQ(run.status, 0) << run.err;
    QString written;
    for (const QString& text : SvgTexts(ReadBytes(dir_ / "zipf.svg"))) {
      if (text.startsWith(QStringLiteral("наклон "))) written = text.mid(7);
    }
    ASSERT_FALSE(written.isEmpty());
    const double shown = written.replace(QChar(0x2212), '-').replace(',', '.').toDouble();
    EXPECT_NEAR(shown, own, 0.005) << written.toStdString();

    std::vector<std::uint64_t> sorted(counts.begin(), counts.end());
    std::sort(sorted.rbegin(), sorted.rend());
    const std::optional<ZipfLine> fit = FitZipf(sorted);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->slope, own, 1e-9);
  }
  std::vector<std::uint64_t> one = {4};
  EXPECT_FALSE(FitZipf(one));
}

// Where a word occurs: a strip per file, named as the user typed it (an
// ampersand and angle brackets written as XML has them), each occurrence at
// its place in the text.
TEST_F(Cli, DispersionChartShowsEachFileAndWhereTheWordOccurs) {
  const std::string a = dir_ / "a & <b>.txt", b = dir_ / "b.txt";
  WriteBytes(a, "стол стул\nстул СТОЛ");
  WriteBytes(b, "окно");
  const Outcome run = Run("--chart=dispersion --context=Стол -o " + (dir_ / "where.svg") + " '" + a + "' " + b);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<QString> texts = SvgTexts(ReadBytes(dir_ / "where.svg"));
  EXPECT_TRUE(Has(texts, QStringLiteral("Где в тексте: «Стол»")));
  EXPECT_TRUE(Has(texts, "2"));
  EXPECT_TRUE(Has(texts, "0"));
  bool named = false;
  for (const QString& text : texts) named = named || text.endsWith(QStringLiteral("a & <b>.txt"));
  EXPECT_TRUE(named);

  const SoughtWords sought({W("стол")});
  const DispersionStrip strip = DispersionOf("a", MemoryText(W("стол стул\r\nстул стол")), sought, {});
  EXPECT_EQ(strip.length, 20u);
  ASSERT_EQ(strip.occurrences.size(), 2u);
  EXPECT_EQ(strip.occurrences[0].at, 0u);
  EXPECT_EQ(strip.occurrences[1].at, 16u);
  EXPECT_EQ(strip.occurrences[1].line, 2u);
}

// The counter hands --chart runs to its chart program and loads no Qt
// itself: its every other start stays as quick as it was.
TEST_F(Cli, TheCounterItselfLoadsNoQt) {
  const std::string needed = dir_ / "needed";
  ASSERT_EQ(std::system(("objdump -p " + std::string(TALLYVANE_COUNT) + " | grep NEEDED >" + needed).c_str()), 0);
  const std::string libraries = ReadBytes(needed);
  EXPECT_NE(libraries.find("libc.so"), std::string::npos);
  EXPECT_EQ(libraries.find("Qt"), std::string::npos) << libraries;
}

// A chart run that cannot be drawn as asked is bad usage; a file that cannot
// be written or read is named with the system's reason.
TEST_F(Cli, ChartRunsThatCannotBeDrawnSayWhy) {
  const std::string book = dir_ / "book.txt";
  WriteBytes(book, "стол");
  struct Case {
    std::string arguments;
    int status;
    std::string err;
  };
  const std::string usage = "Try 'tallyvane-count --help' for more information.\n";
  const Case cases[] = {
      {"--chart=pie -o a.svg", 2, "tallyvane-count: invalid chart 'pie' (top, zipf or dispersion)\n" + usage},
      {"--chart=top", 2, "tallyvane-count: --chart is written to -o FILE, named .svg or .png\n" + usage},
      {"--chart=zipf -o " + (dir_ / "a.pdf"), 2,
       "tallyvane-count: --chart is written to -o FILE, named .svg or .png\n" + usage},
      {"--chart=dispersion -o " + (dir_ / "a.svg"), 2,
       "tallyvane-count: --chart=dispersion shows one --context=WORD\n" + usage},
      {"--chart=zipf --context=стол -o " + (dir_ / "a.svg"), 2,
       "tallyvane-count: --context draws only --chart=dispersion\n" + usage},
      {"--chart=zipf -o " + (dir_ / "no/a.svg"), 1,
       "tallyvane-count: Cannot create file " + (dir_ / "no/a.svg") + ": No such file or directory\n"},
      {"--chart=dispersion --context=стол -o " + (dir_ / "a.svg") + " " + (dir_ / "missing.txt"), 1,
       "tallyvane-count: Cannot open file " + (dir_ / "missing.txt") + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = Run("-q " + c.arguments + " " + book);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_EQ(run.err, c.err) << c.arguments;
  }
}

// A click on a tick as drawn finds it, and a click between ticks nothing.
TEST(DispersionChart, AClickFindsTheTickDrawnUnderIt) {
  DispersionChart chart{QStringLiteral("стол"), {}};
  chart.strips.push_back({"a.txt", 100, {{0, 1}, {50, 2}, {99, 3}}});
  chart.strips.push_back({"b.txt", 10, {{5, 1}}});
  const QFont font = ChartFont();
  const QRectF area(0, 0, 720, ChartSize(chart, font).height());
  QImage image(area.size().toSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PaintChart(painter, area, chart, font);
  }
  // Every blue pixel of the drawing is on a tick; along the first strip they are its three, in order.
  std::vector<std::size_t> first, second;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.blue() < pixel.red() + 60) continue;
      const std::optional<TickHit> hit = DispersionTickAt(chart, area, font, QPointF(x + 0.5, y + 0.5));
      ASSERT_TRUE(hit) << x << "," << y;
      std::vector<std::size_t>& strip = hit->strip == 0 ? first : second;
      if (strip.empty() || strip.back() != hit->occurrence) strip.push_back(hit->occurrence);
    }
  }
  EXPECT_EQ(first, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(second, (std::vector<std::size_t>{0}));
  EXPECT_FALSE(DispersionTickAt(chart, area, font, QPointF(360 - 80, 45)));
  EXPECT_FALSE(DispersionTickAt(chart, area, font, QPointF(400, area.bottom() - 2)));
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
