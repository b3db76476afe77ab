/*
 * Builds the fixed-size help window: a read-only memo of help lines fills it, and a frameless memo
 * over its top holds the town and release line. A bold product name and two underlined labels sit
 * above them; the labels open the site and a mail to the author through UserDialogs. Both memos
 * get a font from FitLines so that their widest line fits. An event filter on the window, both
 * memos and their viewports closes the window on Escape and sends focus from the header memo to
 * the help memo.
 */
#include "ui/Unit2.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/HelpText.h"
#include "version.h"

namespace {

const QColor kTeal(0x00, 0x80, 0x80);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kAqua(0x00, 0xFF, 0xFF);
const QColor kLime(0x00, 0xFF, 0x00);

constexpr int kHeaderWidth = 95;

// Window and Base both get teal, so labels and edit fields share it; without auto-fill, a label
// would not paint its background.
void Colour(QWidget* widget, const QColor& text) {
  QPalette palette = widget->palette();
  for (auto role : {QPalette::Window, QPalette::Base}) palette.setColor(role, kTeal);
  for (auto role : {QPalette::WindowText, QPalette::Text}) palette.setColor(role, text);
  widget->setPalette(palette);
  widget->setBackgroundRole(QPalette::Window);
  widget->setForegroundRole(QPalette::WindowText);
  widget->setAutoFillBackground(true);
}

// Lines do not wrap, so FitLines is what keeps the widest one inside the memo.
QPlainTextEdit* Memo(QWidget* parent, const QString& text) {
  auto* memo = new QPlainTextEdit(text, parent);
  memo->setReadOnly(true);
  memo->setFont(SansFont(13));
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Colour(memo, kYellow);
  return memo;
}

// Each link is 200 px wide from x = 80, its text centred.
TStaticText* Link(QWidget* parent, const QString& caption, int top) {
  auto* link = new TStaticText(caption, parent);
  link->setGeometry(80, top, 200, 16);
  link->setAlignment(Qt::AlignCenter);
  QFont font = SansFont(13);
  font.setUnderline(true);
  link->setFont(font);
  link->setCursor(Qt::PointingHandCursor);
  Colour(link, kLime);
  return link;
}

// Spaces pad the line so that the date ends at character 95: a 10-character start and a
// 12-character date get 73 spaces.
QString HeaderLine() {
  const QString start = QStringLiteral("     ") + author::kTown;
  return start + QString(kHeaderWidth - start.size() - author::kReleased.size(), u' ') + author::kReleased;
}

// Where the fallback font runs wider than the original, a memo's font is
// narrowed so that its widest line stays inside it: the release date inside
// the header, every help line without scrolling sideways.
void FitLines(QPlainTextEdit* memo, const QStringList& lines, int scrollBar = 0) {
  // The room is the width less both frames, both document margins, 2 more pixels and the scroll
  // bar's width passed in.
  const int room =
      memo->width() - 2 * memo->frameWidth() - 2 * int(memo->document()->documentMargin()) - 2 - scrollBar;
  const QFontMetrics metrics(memo->font());
  const auto widest = std::max_element(lines.begin(), lines.end(), [&](const QString& a, const QString& b) {
    return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
  });
  // An empty list leaves the font unchanged.
  if (widest != lines.end()) memo->setFont(FittedFont(memo->font(), *widest, room));
}

// Only A to Z are lowered; every other character stays as it is.
QString LowerAscii(QString text) {
  for (QChar& c : text) {
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
  }
  return text;
}

}  // namespace

TForm2::TForm2(UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Помощь"));
  setFixedSize(392, 423);

  QStringList help;
  // The lines are kept as a list as well, so that FitLines can measure each one.
  for (const char16_t* line : kHelpLines) help << QString::fromUtf16(line);
  Memo1 = Memo(this, help.join(u'\n'));
  Memo1->setGeometry(0, 0, 392, 423);
  // The vertical bar is always shown, so its width is taken from the room when the lines are
  // fitted.
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FitLines(Memo1, help, Memo1->verticalScrollBar()->sizeHint().width());

  // Three empty lines put the header on the fourth line; Memo2 is created after Memo1, so it is
  // drawn over Memo1's top.
  Memo2 = Memo(this, QStringLiteral("\n\n\n") + HeaderLine());
  Memo2->setGeometry(1, 1, 373, 74);
  Memo2->setFocusPolicy(Qt::ClickFocus);  // not a tab stop
  Memo2->setFrameShape(QFrame::NoFrame);
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo2->viewport()->setCursor(Qt::ArrowCursor);
  FitLines(Memo2, {HeaderLine()});

  SText_PName = new TStaticText(QStringLiteral("Tallyvane  ver " TALLYVANE_VERSION_SHORT), this);
  SText_PName->setGeometry(67, 8, 239, 27);
  QFont nameFont = SerifFont(20);
  nameFont.setBold(true);
  SText_PName->setFont(nameFont);
  Colour(SText_PName, kAqua);

  SText_Post = Link(this, author::kName, 51);
  // The site link starts without text; FormCreate sets its text and both tooltips.
  SText_Site = Link(this, QString(), 32);
  connect(SText_Site, &TStaticText::clicked, this, &TForm2::SText_SiteClick);
  connect(SText_Post, &TStaticText::clicked, this, &TForm2::SText_PostClick);

  QWidget::setTabOrder(Memo1, Memo2);
  // Key presses reaching the window, either memo or either viewport pass through FormKeyDown
  // first.
  for (QWidget* watched : std::initializer_list<QWidget*>{this, Memo1, Memo2, Memo1->viewport(), Memo2->viewport()}) {
    watched->installEventFilter(this);
  }
  FormCreate();
}

void TForm2::FormCreate() {
  SText_Site->setText(author::kSite);
  SText_Site->setToolTip(QStringLiteral("Посетить сайт:\n") + author::kSite);
  SText_Post->setToolTip(QStringLiteral("Написать автору:\n") + author::kMail);
}

void TForm2::showEvent(QShowEvent* event) {
  // Only a show asked for by the program centres the window; a show from the window system, such
  // as a restore, leaves it where it is.
  if (!event->spontaneous()) CenterOnScreen(this);
  QWidget::showEvent(event);
}

void TForm2::SText_SiteClick() { dialogs_.OpenUrl(QStringLiteral("http://") + LowerAscii(author::kSite)); }

void TForm2::SText_PostClick() {
  // The subject is the application's title.
  dialogs_.OpenUrl(QStringLiteral("mailto:") + LowerAscii(author::kMail) + QStringLiteral("?subject=") + kAppTitle);
}

bool TForm2::FormKeyDown(const QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) return false;
  close();
  return true;
}

// The header memo never keeps focus: it passes focus on to the help text.
void TForm2::Memo2Enter() { Memo1->setFocus(Qt::OtherFocusReason); }

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  // Escape is consumed here, so no control sees it; every other key goes on.
  if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event))) return true;
  if (watched == Memo2 && event->type() == QEvent::FocusIn) Memo2Enter();
  return QWidget::eventFilter(watched, event);
}
