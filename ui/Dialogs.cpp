#include "ui/Dialogs.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QProcess>

namespace {

const QStringList kFilters = {QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*.*)")};

}  // namespace

QString QtDialogs::RunFileDialog(QWidget* parent, const QString& lastFileName, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  ConfigureFileDialog(dialog, mode);
  if (!lastFileName.isEmpty()) dialog.selectFile(lastFileName);
  QString& filter = mode == QFileDialog::AcceptOpen ? openFilter_ : saveFilter_;
  if (!filter.isEmpty()) dialog.selectNameFilter(filter);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  filter = dialog.selectedNameFilter();
  return dialog.selectedFiles().first();
}

void ConfigureFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);  // the same dialog on every desktop
  dialog.setAcceptMode(mode);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(kFilters);
  if (mode == QFileDialog::AcceptSave) dialog.setDefaultSuffix(QStringLiteral("txt"));
  // "*.*" means every file, as it does on Windows, not only names with a dot.
  // Queued, so that it follows the dialog's own setting of the filter.
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  auto* files = dialog.findChild<QFileSystemModel*>();
  if (!types || !files) return;
  QObject::connect(
      types, &QComboBox::activated, files,
      [files](int index) {
        if (index == kFilters.size() - 1) files->setNameFilters({QStringLiteral("*")});
      },
      Qt::QueuedConnection);
}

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

void QtDialogs::OpenUrl(const QString& address) {
  // The address goes to the desktop's opener exactly as written, without percent-encoding.
  if (!QProcess::startDetached(QStringLiteral("xdg-open"), {address})) QDesktopServices::openUrl(QUrl(address));
}

QString ErrorReportText(const QString& message) {
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
  return message;
}
