#include "ui/DispersionWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "count/dispersion.h"
#include "ui/ChartView.h"
#include "ui/Dialogs.h"

namespace {

// Context either side of a tick's word, in characters.
constexpr std::size_t kTickContext = 40;

DispersionWindow::Found FindPlaces(const CountedSource& source, const SoughtWords& sought, const CountOptions& options,
                                   const QString& named) {
  DispersionWindow::Found found;
  try {
    const Text text = source.text ? MemoryText(DecodeText(*source.text, {TextEncoding::Utf8, {}}))
                                  : InputText(source.path, source.encoding);
    DispersionStrip strip{source.name.toStdString(), 0, {}};
    const Text measured = [&](const PieceSink& sink) {
      return text([&](std::string_view piece) {
        strip.length += piece.size();
        sink(piece);
      });
    };
    FindContexts(measured, sought, options, kTickContext, [&](ContextLines&& lines) {
      for (std::size_t i = 0; i < lines.size(); ++i) {
        strip.occurrences.push_back({lines[i].at, lines[i].line});
        found.lines.push_back(QStringLiteral("Строка %1: %2«%3»%4")
                                  .arg(lines[i].line)
                                  .arg(QString::fromStdString(ContextUtf8(lines.Left(i))),
                                       QString::fromStdString(std::string(lines.WrittenWord(i))),
                                       QString::fromStdString(ContextUtf8(lines.Right(i)))));
      }
    });
    found.chart = std::make_shared<const Chart>(DispersionChartOf(named, {std::move(strip)}));
  } catch (const FileError& error) {
    found.error = QString::fromStdString(error.what());
  }
  return found;
}

}  // namespace

DispersionWindow::DispersionWindow(UserDialogs& dialogs, const CountedSource& source, std::vector<std::string> words,
                                   QString named, const CountOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs) {
  setObjectName(QStringLiteral("DispersionWindow"));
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
  layout->addWidget(View, 1);
  Lab_Line = new QLabel(QStringLiteral("Щелчок по черте покажет её строку."), this);
  Lab_Line->setWordWrap(true);
  Lab_Line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(Lab_Line);
  resize(760, 260);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) resize(size().boundedTo(screen->availableSize() * 9 / 10));

  connect(But_Save, &QPushButton::clicked, this, [this] {
    if (View->Shown()) SaveChart(dialogs_, this, *View->Shown(), lastSaveName_);
  });
  connect(But_Copy, &QPushButton::clicked, this, [this] {
    if (View->Shown()) CopyChart(*View->Shown());
  });
  connect(View, &ChartView::TickClicked, this, &DispersionWindow::TickClicked);
  connect(&finding_, &QFutureWatcher<Found>::finished, this, &DispersionWindow::Shown);
  finding_.setFuture(QtConcurrent::run(FindPlaces, source, SoughtWords(std::move(words)), options, named));
}

void DispersionWindow::Shown() {
  Found found = finding_.result();
  if (!found.error.isEmpty()) {
    dialogs_.Error(this, ErrorReportText(found.error));
    return;
  }
  lines_ = std::move(found.lines);
  View->SetChart(std::move(found.chart));
}

void DispersionWindow::TickClicked(TickHit hit) {
  if (hit.occurrence < lines_.size()) Lab_Line->setText(lines_[hit.occurrence]);
}
