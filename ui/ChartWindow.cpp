/*
 * Shows the current list either as a top-words bar chart or as a Zipf curve, and redraws when the
 * kind, the word count or the list's model changes. Bars are built at once on the window's thread.
 * The curve's sort and fit run through QtConcurrent under making_, whose finished signal calls
 * Made. While a curve is being made, a new request only sets again_, so at most one job runs and
 * the newest choice is drawn once it ends.
 */
#include "ui/ChartWindow.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "ui/ChartView.h"
#include "ui/Dialogs.h"
#include "ui/ReportModel.h"

ChartWindow::ChartWindow(UserDialogs& dialogs, ReportModel* list, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), list_(list) {
  setObjectName(QStringLiteral("ChartWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("График — ") + kAppTitle);
  CreateControls();
  // A reset model means a changed list, so the chart is made again.
  connect(list_, &QAbstractItemModel::modelReset, this, &ChartWindow::Redraw);
  connect(&making_, &QFutureWatcher<std::shared_ptr<const Chart>>::finished, this, &ChartWindow::Made);
  // The first chart is drawn as the window opens.
  Redraw();
}

void ChartWindow::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  Combo_Kind = new QComboBox(this);
  Combo_Kind->setObjectName(QStringLiteral("Combo_Kind"));
  Combo_Kind->addItems({QStringLiteral("Самые частые"), QStringLiteral("Кривая Ципфа")});
  Lab_Top = new QLabel(QStringLiteral("Слов:"), this);
  Spin_Top = new QSpinBox(this);
  Spin_Top->setObjectName(QStringLiteral("Spin_Top"));
  Spin_Top->setRange(1, 200);
  Spin_Top->setValue(20);
  Lab_Top->setBuddy(Spin_Top);
  But_Save = new QPushButton(QStringLiteral("Сохранить график…"), this);
  But_Save->setObjectName(QStringLiteral("But_Save"));
  But_Copy = new QPushButton(QStringLiteral("Копировать"), this);
  But_Copy->setObjectName(QStringLiteral("But_Copy"));
  row->addWidget(Combo_Kind);
  row->addWidget(Lab_Top);
  row->addWidget(Spin_Top);
  row->addStretch();
  row->addWidget(But_Copy);
  row->addWidget(But_Save);
  layout->addLayout(row);
  View = new ChartView(this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(View);
  scroll->setWidgetResizable(true);
  scroll->setMinimumSize(400, 280);
  layout->addWidget(scroll, 1);
  resize(760, 640);  // twenty bars without scrolling
  // Within the screen, at any scale: a larger chart scrolls.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) resize(size().boundedTo(screen->availableSize() * 9 / 10));

  connect(Combo_Kind, &QComboBox::currentIndexChanged, this, &ChartWindow::Redraw);
  connect(Spin_Top, &QSpinBox::valueChanged, this, &ChartWindow::Redraw);
  connect(But_Save, &QPushButton::clicked, this, &ChartWindow::SaveClick);
  connect(But_Copy, &QPushButton::clicked, this, &ChartWindow::CopyClick);
  // The shortcuts belong to this window, so they work whichever of its controls has focus.
  new QShortcut(QKeySequence::Save, this, this, &ChartWindow::SaveClick);
  new QShortcut(QKeySequence::Copy, this, this, &ChartWindow::CopyClick);
  new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
}

void ChartWindow::Redraw() {
  // The word-count controls are shown or hidden before the busy check, so they follow the combo at
  // once even while a curve is still being made.
  const bool top = Combo_Kind->currentIndex() == TopWords;
  Lab_Top->setVisible(top);
  Spin_Top->setVisible(top);
  // No second job is started. Made sees again_ and redraws from the controls as they are then.
  if (making_.isRunning()) {
    again_ = true;
    return;
  }
  if (top) {
    // A few dozen words: drawn at once.
    View->SetChart(
        std::make_shared<const Chart>(MostFrequentChartOf(list_->Words(), static_cast<std::size_t>(Spin_Top->value()))));
    return;
  }
  // Every word's count, sorted: millions of them are sorted off the window's thread.
  std::vector<std::uint64_t> counts(list_->Words().size());
  for (std::size_t i = 0; i < counts.size(); ++i) counts[i] = list_->Words().Count(i);
  making_.setFuture(QtConcurrent::run([counts = std::move(counts)]() mutable {
    // Sorted in descending order, so index 0 holds rank 1.
    std::sort(counts.begin(), counts.end(), std::greater<>());
    ZipfChart chart{std::move(counts), std::nullopt};
    chart.fit = FitZipf(chart.counts);
    return std::make_shared<const Chart>(std::move(chart));
  }));
}

void ChartWindow::Made() {
  // The finished curve is stale and is dropped; the newest choice is drawn instead.
  if (again_) {
    again_ = false;
    Redraw();
    return;
  }
  // The curve is shown only if the combo still asks for it.
  if (Combo_Kind->currentIndex() == Zipf) View->SetChart(making_.result());
}

void ChartWindow::SaveClick() {
  // Before the first chart exists, for example while a long curve is still being made, nothing is
  // saved.
  if (View->Shown()) SaveChart(dialogs_, this, *View->Shown(), lastSaveName_);
}

void ChartWindow::CopyClick() {
  if (View->Shown()) CopyChart(*View->Shown());
}
