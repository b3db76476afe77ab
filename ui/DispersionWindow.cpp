/*
 * Searches the counted source for the sought words off the window's thread and shows where they
 * occur as a chart of strips with ticks. The constructor builds the buttons, a scrolling ChartView
 * and a label, then runs FindPlaces through QtConcurrent; the watcher's finished signal calls
 * Shown, which reports unreadable files, keeps the occurrence lines and hands the chart to the
 * view. FindPlaces makes one strip per text through StripOf, which measures the text while
 * FindContexts reads it and appends one line per occurrence to a shared vector. Lines are appended
 * strip after strip, so TickClicked finds a tick's line by adding up the occurrences of the strips
 * before it.
 */
#include "ui/DispersionWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "count/dispersion.h"
#include "ui/ChartView.h"
#include "ui/Dialogs.h"

namespace {

// Context either side of a tick's word, in characters.
constexpr std::size_t kTickContext = 40;

// A text's strip, and a line for each occurrence, named by `file` when given.
DispersionStrip StripOf(const Text& text, const QString& name, const QString* file, const SoughtWords& sought,
                        const CountOptions& options, std::vector<QString>& lines) {
  // The length starts at zero and grows by the wrapper below as the pieces are read.
  DispersionStrip strip{name.toStdString(), 0, {}};
  // Passes every piece on unchanged while adding its size, so the length comes from the same
  // single read that finds the occurrences.
  const Text measured = [&](const PieceSink& sink) {
    return text([&](std::string_view piece) {
      strip.length += piece.size();
      sink(piece);
    });
  };
  FindContexts(measured, sought, options, kTickContext, [&](ContextLines&& found) {
    for (std::size_t i = 0; i < found.size(); ++i) {
      // Ticks are pushed in the order FindContexts yields them, the same order as the lines below,
      // which TickClicked relies on.
      strip.occurrences.push_back({found[i].at, found[i].line});
      // With a file: "a.txt, строка 12"; for a single text only "Строка 12".
      const QString where = file ? QStringLiteral("%1, строка %2").arg(*file).arg(found[i].line)
                                 : QStringLiteral("Строка %1").arg(found[i].line);
      // The line reads: where, the left context, the word as written in «», then the right
      // context.
      lines.push_back(QStringLiteral("%1: %2«%3»%4")
                          .arg(where, QString::fromStdString(ContextUtf8(found.Left(i))),
                               QString::fromStdString(std::string(found.WrittenWord(i))),
                               QString::fromStdString(ContextUtf8(found.Right(i)))));
    }
  });
  return strip;
}

// A strip for the text; of several files, one for each file the words occur
// in, named by the file, and a file that cannot be read told of.
DispersionWindow::Found FindPlaces(const CountedSource& source, const SoughtWords& sought, const CountOptions& options,
                                   const QString& named) {
  DispersionWindow::Found found;
  const std::vector<Text> texts = CountedTexts(source);
  std::vector<DispersionStrip> strips;
  QStringList unreadable;
  for (std::size_t t = 0; t < texts.size(); ++t) {
    const bool several = texts.size() > 1;
    // One text takes the source's name; of several, each strip takes its file's name, which is
    // also passed as `file` so that every line names its file.
    const QString name = several ? source.Files()[t].name : source.name;
    // Kept so that a file failing partway has its partial lines dropped, keeping lines aligned
    // with strips.
    const std::size_t before = found.lines.size();
    try {
      DispersionStrip strip = StripOf(texts[t], name, several ? &name : nullptr, sought, options, found.lines);
      // Of several files, one without occurrences gets no strip; a single text always gets one,
      // even with no ticks.
      if (!several || !strip.occurrences.empty()) strips.push_back(std::move(strip));
    } catch (const FileError& error) {
      found.lines.resize(before);
      unreadable << QString::fromStdString(error.what());
    }
  }
  // Empty when every file was read.
  found.error = unreadable.join(QLatin1Char('\n'));
  // No chart only when files failed and none gave a strip. For example, with three files, two
  // unreadable and one without the words, there is no chart and Shown only reports the error.
  if (!strips.empty() || unreadable.isEmpty()) {
    found.chart = std::make_shared<const Chart>(DispersionChartOf(named, std::move(strips)));
  }
  return found;
}

}  // namespace

DispersionWindow::DispersionWindow(UserDialogs& dialogs, const CountedSource& source, std::vector<std::string> words,
                                   QString named, const CountOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs) {
  setObjectName(QStringLiteral("DispersionWindow"));
  // The window frees itself when closed.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Где в тексте %1 — %2").arg(named, kAppTitle));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  But_Copy = new QPushButton(QStringLiteral("Копировать"), this);
  But_Save = new QPushButton(QStringLiteral("Сохранить график…"), this);
  row->addStretch();
  row->addWidget(But_Copy);
  row->addWidget(But_Save);
  layout->addLayout(row);
  View = new ChartView(this);
  // A strip a file: the strips of many files scroll.
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(View);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  layout->addWidget(scroll, 1);
  Lab_Line = new QLabel(QStringLiteral("Щелчок по черте покажет её строку."), this);
  Lab_Line->setWordWrap(true);
  Lab_Line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(Lab_Line);
  resize(760, 260);
  // The 760×260 start is capped at nine tenths of the primary screen's free area.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) resize(size().boundedTo(screen->availableSize() * 9 / 10));

  connect(But_Save, &QPushButton::clicked, this, [this] {
    // Until the search ends the view shows nothing, so both buttons do nothing.
    if (View->Shown()) SaveChart(dialogs_, this, *View->Shown(), lastSaveName_);
  });
  connect(But_Copy, &QPushButton::clicked, this, [this] {
    if (View->Shown()) CopyChart(*View->Shown());
  });
  connect(View, &ChartView::TickClicked, this, &DispersionWindow::TickClicked);
  // Connected before the future is set, so the result is handled when it arrives.
  connect(&finding_, &QFutureWatcher<Found>::finished, this, &DispersionWindow::Shown);
  // The words are moved into the SoughtWords the search uses.
  finding_.setFuture(QtConcurrent::run(FindPlaces, source, SoughtWords(std::move(words)), options, named));
}

void DispersionWindow::Shown() {
  // The future has finished here, so this does not block.
  Found found = finding_.result();
  // Reported even when a chart follows, since the other files were read.
  if (!found.error.isEmpty()) dialogs_.Error(this, ErrorReportText(found.error));
  if (!found.chart) return;
  lines_ = std::move(found.lines);
  View->SetChart(std::move(found.chart));
  // Taller for the strips of several files, as far as the screen allows; more scroll.
  const int wanted = height() + View->minimumHeight() - View->parentWidget()->height();
  const QScreen* screen = this->screen();
  // Without a screen there is no cap.
  const int most = screen ? screen->availableGeometry().height() * 9 / 10 : wanted;
  // Only ever grows, and no higher than nine tenths of the screen.
  if (wanted > height()) resize(width(), std::min(wanted, most));
}

void DispersionWindow::TickClicked(TickHit hit) {
  // Lines are held strip after strip.
  std::size_t before = 0;
  // Only a dispersion chart has strips; any other chart, or a strip out of range, is ignored.
  const auto* chart = View->Shown() ? std::get_if<DispersionChart>(View->Shown().get()) : nullptr;
  if (!chart || hit.strip >= chart->strips.size()) return;
  for (std::size_t s = 0; s < hit.strip; ++s) before += chart->strips[s].occurrences.size();
  if (before + hit.occurrence < lines_.size()) Lab_Line->setText(lines_[before + hit.occurrence]);
}
