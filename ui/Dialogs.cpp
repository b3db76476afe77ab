#include "ui/Dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace {

const QStringList kFilters = {QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*.*)")};

QString RunFileDialog(QWidget* parent, const QString& lastFileName, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(kFilters);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (mode == QFileDialog::AcceptSave) dialog.setDefaultSuffix(QStringLiteral("txt"));
  if (!lastFileName.isEmpty()) dialog.selectFile(lastFileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace

QString QtDialogs::OpenFileName(QWidget* parent, const QString& lastFileName) {
  return RunFileDialog(parent, lastFileName, QFileDialog::AcceptOpen);
}

QString QtDialogs::SaveFileName(QWidget* parent, const QString& lastFileName) {
  return RunFileDialog(parent, lastFileName, QFileDialog::AcceptSave);
}

void QtDialogs::Information(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Information, kAppTitle, text, QMessageBox::Ok, parent);
  box.exec();
}

void QtDialogs::Error(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, kAppTitle, text, QMessageBox::Ok, parent);
  box.exec();
}

void QtDialogs::OpenUrl(const QString& address) { QDesktopServices::openUrl(QUrl(address)); }

QString ErrorReportText(const QString& message) {
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
  return message;
}
