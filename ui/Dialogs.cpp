/*
 * Builds the program's file, input and message dialogs on Qt's own non-native file dialog, so that
 * every desktop shows the same one. The filter tables tie each save filter's text to a format and
 * a suffix. The dialog shows the texts and takes its suffix from the filter chosen, and the format
 * is looked up afterwards from the filter text returned. QtDialogs keeps the filter last chosen
 * for each kind of file and selects it again on the next run.
 */
#include "ui/Dialogs.h"

#include <QFileInfo>

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QAbstractFileIconProvider>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QMimeDatabase>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

#include "charts/chartfile.h"

namespace {

const QString kAllFiles = QStringLiteral("Все файлы (*.*)");
const QStringList kOpenFilters = {QStringLiteral("Текстовые файлы (*.txt)"), kAllFiles};

template <typename Format>
struct SaveFilter {
  QString filter;
  Format format;
  QString suffix;
};
// Order matters: the first entry gives the default suffix, and the last, every file, saves in
// report format as .txt.
const SaveFilter<ListFormat> kSaveFilters[] = {
    {QStringLiteral("Текстовые файлы (*.txt)"), ListFormat::Report, QStringLiteral("txt")},
    {QStringLiteral("TSV: слово и число через табуляцию (*.tsv)"), ListFormat::Tsv, QStringLiteral("tsv")},
    {QStringLiteral("CSV (*.csv)"), ListFormat::Csv, QStringLiteral("csv")},
    {QStringLiteral("JSON (*.json)"), ListFormat::Json, QStringLiteral("json")},
    {kAllFiles, ListFormat::Report, QStringLiteral("txt")},
};
const SaveFilter<ContextFormat> kContextsFilters[] = {
    {QStringLiteral("Текст, выровненный по слову (*.txt)"), ContextFormat::Aligned, QStringLiteral("txt")},
    {QStringLiteral("TSV: строка, слева, слово, справа (*.tsv)"), ContextFormat::Tsv, QStringLiteral("tsv")},
    {kAllFiles, ContextFormat::Aligned, QStringLiteral("txt")},
};
const SaveFilter<ChartFormat> kChartFilters[] = {
    {QStringLiteral("Рисунок PNG (*.png)"), ChartFormat::Png, QStringLiteral("png")},
    {QStringLiteral("Рисунок SVG, слова текстом (*.svg)"), ChartFormat::Svg, QStringLiteral("svg")},
};

// The save filters' texts, and the suffix a name without one takes from the filter chosen.
template <typename Format, std::size_t N>
QStringList UseSaveFilters(QFileDialog& dialog, const SaveFilter<Format> (&filters)[N]) {
  QStringList texts;
  for (const auto& save : filters) texts << save.filter;
  dialog.setDefaultSuffix(filters[0].suffix);
  // The filters are captured by reference; all three tables are namespace-level arrays. Choosing
  // CSV and typing "words" saves words.csv.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &filters](const QString& filter) {
    for (const auto& save : filters) {
      if (save.filter == filter) dialog.setDefaultSuffix(save.suffix);
    }
  });
  return texts;
}

// Icons and types by a file's kind and name only. The default provider asks
// the MIME database, which reads a file's first bytes where its name says
// nothing: /proc/kmsg or a FIFO would then block the window for good.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
 public:
  QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo& info) const override {
    return QAbstractFileIconProvider::icon(info.isDir() ? Folder : File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("Папка");
    if (!info.isFile()) return QStringLiteral("Особый файл");
    // The type is matched by extension alone, so no file is opened to find it.
    return mimeTypes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
  }

 private:
  QMimeDatabase mimeTypes_;
};

}  // namespace

ListFormat SaveFormatOf(const QString& filter) {
  for (const auto& save : kSaveFilters) {
    // An empty or unknown filter text, as after a first save dialog was cancelled, gives the plain
    // report.
    if (save.filter == filter) return save.format;
  }
  return ListFormat::Report;
}

ContextFormat ContextsFormatOf(const QString& filter) {
  for (const auto& save : kContextsFilters) {
    if (save.filter == filter) return save.format;
  }
  return ContextFormat::Aligned;
}

QString QtDialogs::EncodingName(QWidget* parent, const QStringList& names) {
  QInputDialog dialog(parent);
  dialog.setWindowTitle(kAppTitle);
  dialog.setLabelText(QStringLiteral("Открыть файл в кодировке (или впишите другую, известную iconv):"));
  dialog.setComboBoxItems(names);
  dialog.setComboBoxEditable(true);
  // Cancelling gives an empty name. A typed name is trimmed of surrounding spaces.
  return dialog.exec() == QDialog::Accepted ? dialog.textValue().trimmed() : QString();
}

QString QtDialogs::RunFileDialog(QWidget* parent, const QString& lastFileName, QFileDialog::AcceptMode mode,
                                 QString& filter, bool contexts) {
  QFileDialog dialog(parent);
  ConfigureFileDialog(dialog, mode, contexts);
  if (!lastFileName.isEmpty()) dialog.selectFile(lastFileName);
  if (!filter.isEmpty()) dialog.selectNameFilter(filter);
  // On cancel, `filter` is left as it was, so the last accepted choice is remembered.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  filter = dialog.selectedNameFilter();
  return dialog.selectedFiles().first();
}

void ConfigureFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode, bool contexts) {
  // One provider serves all dialogs and lives until the program ends, since each dialog keeps only
  // a pointer to it.
  static NameOnlyIconProvider iconProvider;
  dialog.setOption(QFileDialog::DontUseNativeDialog);  // the same dialog on every desktop
  dialog.setIconProvider(&iconProvider);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters = kOpenFilters;
  if (mode == QFileDialog::AcceptSave) {
    // The contexts flag matters only when saving; opening always offers text files and every file.
    filters = contexts ? UseSaveFilters(dialog, kContextsFilters) : UseSaveFilters(dialog, kSaveFilters);
  }
  dialog.setNameFilters(filters);
  // "*.*" means every file, as it does on Windows, not only names with a dot.
  // Queued, so that it follows the dialog's own setting of the filter.
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  auto* files = dialog.findChild<QFileSystemModel*>();
  // The combo and the model are looked up inside the non-native dialog. If either is not found,
  // the default name matching stays.
  if (!types || !files) return;
  QObject::connect(
      types, &QComboBox::activated, files,
      [types, files](int index) {
        if (types->itemText(index) == kAllFiles) files->setNameFilters({QStringLiteral("*")});
      },
      Qt::QueuedConnection);
}

QString QtDialogs::OpenFileName(QWidget* parent, const QString& lastFileName) {
  return RunFileDialog(parent, lastFileName, QFileDialog::AcceptOpen, openFilter_);
}

QStringList QtDialogs::OpenFileNames(QWidget* parent, const QString& lastFileName) {
  QFileDialog dialog(parent);
  ConfigureFileDialog(dialog, QFileDialog::AcceptOpen);
  // Overrides the AnyFile mode set above, so that only existing files can be picked, several at
  // once.
  dialog.setFileMode(QFileDialog::ExistingFiles);
  if (!lastFileName.isEmpty()) dialog.selectFile(lastFileName);
  if (!openFilter_.isEmpty()) dialog.selectNameFilter(openFilter_);
  if (dialog.exec() != QDialog::Accepted) return {};
  // The open filter is shared with OpenFileName.
  openFilter_ = dialog.selectedNameFilter();
  return dialog.selectedFiles();
}

QString QtDialogs::FolderName(QWidget* parent, const QString& title, const QString& lastFileName) {
  QFileDialog dialog(parent, title);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // The dialog opens in the folder of the last file name, not on the name itself.
  if (!lastFileName.isEmpty()) dialog.setDirectory(QFileInfo(lastFileName).absolutePath());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

QString QtDialogs::SaveFileName(QWidget* parent, const QString& lastFileName, ListFormat& format) {
  const QString name = RunFileDialog(parent, lastFileName, QFileDialog::AcceptSave, saveFilter_);
  // Set even on cancel, in which case it comes from the filter remembered before.
  format = SaveFormatOf(saveFilter_);
  return name;
}

QString QtDialogs::SaveContextsFileName(QWidget* parent, const QString& lastFileName, ContextFormat& format) {
  const QString name = RunFileDialog(parent, lastFileName, QFileDialog::AcceptSave, contextsFilter_, true);
  format = ContextsFormatOf(contextsFilter_);
  return name;
}

QString QtDialogs::SaveChartFileName(QWidget* parent, const QString& lastFileName) {
  QFileDialog dialog(parent);
  ConfigureFileDialog(dialog, QFileDialog::AcceptSave);
  // The chart filters replace the list filters set by ConfigureFileDialog, and the suffix then
  // follows PNG or SVG.
  dialog.setNameFilters(UseSaveFilters(dialog, kChartFilters));
  if (!lastFileName.isEmpty()) dialog.selectFile(lastFileName);
  if (!chartFilter_.isEmpty()) dialog.selectNameFilter(chartFilter_);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  chartFilter_ = dialog.selectedNameFilter();
  return dialog.selectedFiles().first();
}

int QtDialogs::Choice(QWidget* parent, const QString& text, const QStringList& buttons) {
  QMessageBox box(QMessageBox::Question, kAppTitle, text, QMessageBox::NoButton, parent);
  QList<QAbstractButton*> offered;
  // Each offered button takes the accept role; its place in `offered` is the answer returned.
  for (const QString& button : buttons) offered << box.addButton(button, QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(qobject_cast<QPushButton*>(offered.value(0)));
  box.exec();
  // Cancel, Escape or closing the box clicks no offered button, so indexOf gives -1.
  return static_cast<int>(offered.indexOf(box.clickedButton()));
}

void QtDialogs::Information(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Information, kAppTitle, text, QMessageBox::Ok, parent);
  box.exec();
}

void QtDialogs::Error(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, kAppTitle, text, QMessageBox::Ok, parent);
  box.exec();
}

// If xdg-open cannot be started, Qt's own URL opener gets the parsed address.
void QtDialogs::OpenUrl(const QString& address) {
  // The address goes to the desktop's opener exactly as written, without percent-encoding.
  if (!QProcess::startDetached(QStringLiteral("xdg-open"), {address})) QDesktopServices::openUrl(QUrl(address));
}

QString AboutText() {
  return QStringLiteral("%1\n\nСчётчик слов: сколько слов в тексте и какие, с их числом.\n"
                        "Свободная программа под лицензией GNU GPL версии 3 или более поздней.")
      .arg(kAppTitle);
}

QString ErrorReportText(const QString& message) {
  // Adds a full stop after a letter, so "File not found" becomes "File not found.". A message
  // ending in ')' or '!', both below '.' in code, is left as it is, and so is an empty one.
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
  return message;
}
