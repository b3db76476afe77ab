#include "cli/chart.h"

#include <QGuiApplication>
#include <cstdio>

#include <utility>

#include "charts/chartfile.h"

namespace {

// Qt's painter needs an application for its fonts; the offscreen platform
// needs no display, so the counter draws on a server or over ssh alike.
void Draw(const std::string& path, const Chart& chart) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's notes on the session it finds (no XDG_RUNTIME_DIR, say) are not the
  // user's business: only its errors are told.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "tallyvane-count: %s\n", qPrintable(message));
  });
  static int argc = 1;
  static char name[] = "tallyvane-count";
  static char* argv[] = {name, nullptr};
  const QGuiApplication application(argc, argv);
  WriteChartFile(path, chart, ChartFont());
}

}  // namespace

void WriteListChart(ChartKind kind, const std::string& path, const ListedWords& words, std::size_t top, bool byCount) {
  if (kind == ChartKind::Top) {
    Draw(path, TopChartOf(words, top, byCount));
  } else {
    Draw(path, ZipfChartOf(words));
  }
}

void WriteDispersionChart(const std::string& path, const std::string& word, std::vector<DispersionStrip> strips) {
  Draw(path, DispersionChartOf(QStringLiteral("«%1»").arg(QString::fromStdString(word)), std::move(strips)));
}
