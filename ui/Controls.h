// Small controls the windows are built from: a radio group, a flat speed
// button and a clickable static text.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

class QButtonGroup;

// Places a window, with its frame and title bar, exactly at the centre of its
// screen's available area; again once the window manager has put its frame on.
void CenterOnScreen(QWidget* window);

// A group of three radio buttons; the program may select nothing (-1), the
// user never can.
class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

  int ItemIndex() const;
  // Below 0 selects nothing; above the last item selects the last.
  void SetItemIndex(int index);
  QAbstractButton* Item(int index) const;
  // The item the keyboard enters the group by: the checked one, or the first.
  QAbstractButton* FocusItem() const;

 signals:
  // An item was chosen, by the user or the program.
  void Chosen();

 private:
  void KeepCheckedInTabChain();

  QButtonGroup* buttons_;
};

// A flat button with a small picture 8 pixels from its left edge; it never
// takes the keyboard focus.
class TSpeedButton : public QAbstractButton {
  Q_OBJECT

 public:
  TSpeedButton(const QString& caption, const QIcon& icon, QWidget* parent);
  // Room for the picture and the whole caption, and at least 172 x 25.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
};

// A static text that reports clicks, for links.
class TStaticText : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};
