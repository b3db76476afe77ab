/*
 * A two-character spin field. validate and keyPressEvent admit only digits and signs, stepBy and
 * SetValue rewrite the text through BoundNumber, and every change of the text emits Edited.
 */
#include "ui/RXSpin.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "settings/settings.h"

TRxSpinEdit::TRxSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  setAlignment(Qt::AlignCenter);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  // Together with validate this holds at most two characters, such as "99" or "-5".
  lineEdit()->setMaxLength(2);
  SetValue(0);
  connect(lineEdit(), &QLineEdit::textChanged, this, &TRxSpinEdit::Edited);
}

bool TRxSpinEdit::Accepted(QChar c) { return (c >= u'0' && c <= u'9') || c == '+' || c == '-'; }

int TRxSpinEdit::Value() const {
  bool ok = false;
  const int value = text().toInt(&ok);
  // Text that toInt cannot read, such as an empty field or a lone "+", reads as 0.
  return ok ? value : 0;
}

void TRxSpinEdit::SetValue(double value) { lineEdit()->setText(QString::number(BoundNumber(value))); }

void TRxSpinEdit::stepBy(int steps) {
  // From "-5", one step up gives -4, which SetValue bounds to 0.
  SetValue(Value() + steps);
  selectAll();
}

QValidator::State TRxSpinEdit::validate(QString& input, int&) const {
  for (QChar c : input) {
    if (!Accepted(c)) return QValidator::Invalid;
  }
  return input.size() <= 2 ? QValidator::Acceptable : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled TRxSpinEdit::stepEnabled() const {
  StepEnabled enabled = StepNone;
  if (Value() < 99) enabled |= StepUpEnabled;
  if (Value() > 0) enabled |= StepDownEnabled;
  return enabled;
}

void TRxSpinEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool printable = typed.size() == 1 && typed[0].isPrint();
  // Ctrl and Alt combinations pass on to the base class, so shortcuts still work.
  if (printable && !Accepted(typed[0]) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    QApplication::beep();
    event->accept();
    return;
  }
  QAbstractSpinBox::keyPressEvent(event);
}

void TRxSpinEdit::focusOutEvent(QFocusEvent* event) {
  // Bounded when the focus moves on to another control of the window, not
  // when another window (a dialog, another program) takes it for a while.
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) SetValue(Value());
  QAbstractSpinBox::focusOutEvent(event);
}
