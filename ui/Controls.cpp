/*
 * Centres windows on their screen and implements three small controls: a radio group that keeps
 * only its checked item in the tab chain, a flat picture button painted by hand, and a label that
 * reports clicks. The radio group's QButtonGroup numbers its buttons by item index, which
 * ItemIndex, SetItemIndex and Item all use. Each toggle re-runs the focus-policy update and emits
 * Chosen for the item turned on.
 */
#include "ui/Controls.h"

#include <QButtonGroup>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QStyleOptionToolButton>
#include <QVBoxLayout>

namespace {

// The frame is centred, not the client area. On a 1920 x 1040 area at (0, 0), a 400 x 300 frame
// moves to (760, 370). With no screen, the window stays where it is.
void PlaceAtCentre(QWidget* window) {
  const QScreen* screen = window->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize frame = window->frameGeometry().size();
  window->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

}  // namespace

void CenterOnScreen(QWidget* window) {
  PlaceAtCentre(window);
  // The frame's size is known only once the window manager has framed the window.
  QTimer::singleShot(150, window, [window] {
    // Before the frame is on, frameGeometry equals the bare size, so the second placing runs only
    // once a frame has appeared.
    if (window->frameGeometry().size() != window->size()) PlaceAtCentre(window);
  });
}

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, caption.isEmpty() ? 3 : 1, 2, 2);
  layout->setSpacing(0);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    // The button's id is its item index, which checkedId and button(index) rely on.
    buttons_->addButton(button, i);
    layout->addWidget(button);
  }
  connect(buttons_, &QButtonGroup::buttonToggled, this, &TRadioGroup::KeepCheckedInTabChain);
  connect(buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    // Only the item turned on emits, so one change of choice in the exclusive group emits once,
    // not again for the item turned off.
    if (checked) emit Chosen();
  });
  // Run once by hand, since nothing has toggled yet: with no item checked, the first item takes
  // the tab focus.
  KeepCheckedInTabChain();
}

QAbstractButton* TRadioGroup::FocusItem() const {
  return buttons_->checkedButton() ? buttons_->checkedButton() : buttons_->button(0);
}

// Tab enters the group by its checked item, so that Space there changes nothing;
// the arrow keys move within the group.
void TRadioGroup::KeepCheckedInTabChain() {
  QAbstractButton* entry = FocusItem();
  for (QAbstractButton* button : buttons_->buttons()) {
    button->setFocusPolicy(button == entry ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

int TRadioGroup::ItemIndex() const { return buttons_->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
  if (index < 0) {
    // An exclusive group cannot be cleared, so clear it while not exclusive.
    buttons_->setExclusive(false);
    for (QAbstractButton* button : buttons_->buttons()) button->setChecked(false);
    buttons_->setExclusive(true);
    KeepCheckedInTabChain();
    return;
  }
  // Index 5 among three items checks item 2. Checking the item already checked toggles nothing, so
  // it emits no Chosen.
  buttons_->button(std::min<int>(index, buttons_->buttons().size() - 1))->setChecked(true);
}

QAbstractButton* TRadioGroup::Item(int index) const { return buttons_->button(index); }

TSpeedButton::TSpeedButton(const QString& caption, const QIcon& icon, QWidget* parent) : QAbstractButton(parent) {
  setText(caption);
  setIcon(icon);
  setIconSize(QSize(16, 16));
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

namespace {

constexpr int kPictureMargin = 8;
constexpr int kCaptionGap = 5;

}  // namespace

QSize TSpeedButton::sizeHint() const {
  // For a 60-pixel caption: 8 + 16 + 5 + 60 + 8 = 97, raised to 172. The height is the larger of
  // 16 and the font height, plus 8, and at least 25.
  const int width = kPictureMargin + iconSize().width() + kCaptionGap + fontMetrics().horizontalAdvance(text()) +
                    kPictureMargin;
  const int height = std::max(iconSize().height(), fontMetrics().height()) + 8;
  return QSize(std::max(width, 172), std::max(height, 25));
}

void TSpeedButton::enterEvent(QEnterEvent* event) {
  // Repaints so that the panel drawn only under the pointer appears or goes.
  update();
  QAbstractButton::enterEvent(event);
}

void TSpeedButton::leaveEvent(QEvent* event) {
  update();
  QAbstractButton::leaveEvent(event);
}

void TSpeedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Flat: the raised or sunken panel shows only under the pointer or when pressed.
  if (isDown() || underMouse()) {
    QStyleOptionToolButton panel;
    panel.initFrom(this);
    panel.state |= QStyle::State_AutoRaise | (isDown() ? QStyle::State_Sunken : QStyle::State_Raised);
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &panel, &painter, this);
  }
  const int shift = isDown() ? 1 : 0;
  // When pressed, the picture and the caption both shift one pixel right and down.
  const QRect picture(kPictureMargin + shift, (height() - iconSize().height()) / 2 + shift, iconSize().width(),
                      iconSize().height());
  icon().paint(&painter, picture, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
  // The caption begins 5 pixels past the picture's last column, at x 28 when not pressed.
  const QRect caption = rect().adjusted(picture.right() + kCaptionGap, shift, 0, shift);
  style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), text(),
                        QPalette::ButtonText);
}

void TStaticText::mouseReleaseEvent(QMouseEvent* event) {
  // Only a left-button release inside the label counts, so pressing and then dragging off gives no
  // click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
  QLabel::mouseReleaseEvent(event);
}
