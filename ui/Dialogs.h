// The dialogs and message boxes the windows show, behind one interface so
// that tests can answer them without blocking.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QUrl>

class QWidget;

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // The chosen file name, or an empty string when the user cancels.
  virtual QString OpenFileName(QWidget* parent, const QString& lastFileName) = 0;
  virtual QString SaveFileName(QWidget* parent, const QString& lastFileName) = 0;
  virtual void Information(QWidget* parent, const QString& text) = 0;
  virtual void Error(QWidget* parent, const QString& text) = 0;
  // Hands an address to the desktop; whether a handler exists is not looked at.
  virtual void OpenUrl(const QString& address) = 0;
};

class QtDialogs : public UserDialogs {
 public:
  QString OpenFileName(QWidget* parent, const QString& lastFileName) override;
  QString SaveFileName(QWidget* parent, const QString& lastFileName) override;
  void Information(QWidget* parent, const QString& text) override;
  void Error(QWidget* parent, const QString& text) override;
  void OpenUrl(const QString& address) override;

 private:
  QString RunFileDialog(QWidget* parent, const QString& lastFileName, QFileDialog::AcceptMode mode);

  QString openFilter_, saveFilter_;  // each dialog offers the filter chosen last
};

// The open and save dialogs' settings: the two filters, a question before
// replacing a file, "txt" added to a saved name without an extension.
void ConfigureFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode);

// The program's title: the main window's caption and the caption of error reports.
inline const QString kAppTitle = QStringLiteral("Tallyvane  ver 1.0");

// An error's message as the error report shows it: with a full stop appended
// when its last character stands above the full stop in code.
QString ErrorReportText(const QString& message);
