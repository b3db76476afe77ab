// The dialogs and message boxes the windows show, behind one interface so
// that tests can answer them without blocking.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QUrl>

#include "count/contextformats.h"
#include "count/formats.h"
#include "version.h"

class QWidget;

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // The chosen file name, or an empty string when the user cancels.
  virtual QString OpenFileName(QWidget* parent, const QString& lastFileName) = 0;
  // Several files at once; by default the one OpenFileName gives.
  virtual QStringList OpenFileNames(QWidget* parent, const QString& lastFileName) {
    const QString name = OpenFileName(parent, lastFileName);
    return name.isEmpty() ? QStringList() : QStringList{name};
  }
  // A folder chosen in a dialog titled `title`, or an empty string.
  virtual QString FolderName(QWidget* /*parent*/, const QString& /*title*/, const QString& /*lastFileName*/) { return {}; }
  // For Save, the format too, as the dialog's file type chose it.
  virtual QString SaveFileName(QWidget* parent, const QString& lastFileName, ListFormat& format) = 0;
  // Where to save a concordance's lines, and as what: aligned text or TSV.
  virtual QString SaveContextsFileName(QWidget* parent, const QString& lastFileName, ContextFormat& format) = 0;
  // Where to save a chart: a name ending .png or .svg, as the dialog's file type chose.
  virtual QString SaveChartFileName(QWidget* parent, const QString& lastFileName) = 0;
  // The encoding the user picks from `names` or types, or an empty string
  // when they cancel.
  virtual QString EncodingName(QWidget* parent, const QStringList& names) = 0;
  // The button the user chooses of `buttons` (its index), or -1 when they cancel.
  virtual int Choice(QWidget* parent, const QString& text, const QStringList& buttons) = 0;
  virtual void Information(QWidget* parent, const QString& text) = 0;
  virtual void Error(QWidget* parent, const QString& text) = 0;
  // Hands an address to the desktop; whether a handler exists is not looked at.
  virtual void OpenUrl(const QString& address) = 0;
};

class QtDialogs : public UserDialogs {
 public:
  QString OpenFileName(QWidget* parent, const QString& lastFileName) override;
  QStringList OpenFileNames(QWidget* parent, const QString& lastFileName) override;
  QString FolderName(QWidget* parent, const QString& title, const QString& lastFileName) override;
  QString SaveFileName(QWidget* parent, const QString& lastFileName, ListFormat& format) override;
  QString SaveContextsFileName(QWidget* parent, const QString& lastFileName, ContextFormat& format) override;
  QString SaveChartFileName(QWidget* parent, const QString& lastFileName) override;
  QString EncodingName(QWidget* parent, const QStringList& names) override;
  int Choice(QWidget* parent, const QString& text, const QStringList& buttons) override;
  void Information(QWidget* parent, const QString& text) override;
  void Error(QWidget* parent, const QString& text) override;
  void OpenUrl(const QString& address) override;

 private:
  QString RunFileDialog(QWidget* parent, const QString& lastFileName, QFileDialog::AcceptMode mode,
                        QString& filter, bool contexts = false);

  QString openFilter_, saveFilter_, contextsFilter_, chartFilter_;  // each dialog offers the filter chosen last
};

// The open and save dialogs' settings: the filters (Save's choose the
// format), a question before replacing a file, the filter's extension added
// to a saved name without one, and icons and types told from names alone, so
// that a folder such as /proc or /dev, or one holding a FIFO, is listed
// without reading any file.
// `contexts`: a Save dialog for a concordance's lines, whose filters choose their format.
void ConfigureFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode, bool contexts = false);

// The format a Save dialog's filter stands for.
ListFormat SaveFormatOf(const QString& filter);
ContextFormat ContextsFormatOf(const QString& filter);

// The program's title: the main window's caption and the caption of error reports.
inline const QString kAppTitle = QStringLiteral("Tallyvane  ver " TALLYVANE_VERSION_SHORT);

// «О программе»: what the program is, its version and licence.
QString AboutText();

// An error's message as the error report shows it: with a full stop appended
// when its last character stands above the full stop in code.
QString ErrorReportText(const QString& message);
