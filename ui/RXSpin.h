// TRxSpinEdit: a field for a whole number from 0 to 99 with up and down buttons.
#pragma once

#include <QAbstractSpinBox>

class TRxSpinEdit : public QAbstractSpinBox {
  Q_OBJECT

 public:
  explicit TRxSpinEdit(QWidget* parent = nullptr);

  // The text as a whole number; 0 when it is not one. A typed "-5" reads as -5
  // until the field loses the focus.
  int Value() const;
  // Rounds half to even and bounds to 0-99.
  void SetValue(double value);

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;

 signals:
  // The text changed: typed, stepped or set.
  void Edited();

 protected:
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  static bool Accepted(QChar c);
};
