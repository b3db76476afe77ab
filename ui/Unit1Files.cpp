// Several files, or a folder, counted as one text: F3 with several files
// chosen, «Открыть папку…», and a drop of several files or a folder.
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <thread>

#include "count/filetallies.h"
#include "count/inputs.h"
#include "ui/Dialogs.h"
#include "ui/Unit1.h"

void TForm1::OpenFolderClick() {
  const QString folder = dialogs_.FolderName(this, QStringLiteral("Открыть папку"), lastOpenName_);
  if (folder.isEmpty()) return;
  lastOpenName_ = folder;
  OpenFiles({folder});
}

void TForm1::OpenFiles(const QStringList& fileNames) {
  std::vector<std::string> inputs;
  for (const QString& name : fileNames) inputs.push_back(name.toStdString());
  const QString what = fileNames.size() == 1 ? QFileInfo(fileNames.first()).fileName()
                                             : QStringLiteral("Файлов: %1").arg(fileNames.size());
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // What the folders held that could not be read, told once the count is done.
  auto unread = std::make_shared<QStringList>();
  // The files the folders held, for a concordance: known once the count has opened the folders.
  auto files = std::make_shared<std::vector<CountedFile>>();
  // Each file's counts, for the list's columns, when there are several.
  auto columns = std::make_shared<FileColumns>();
  Preobr(
      what,
      [inputs, cores, unread, files, columns](const CountOptions& options, CountProgress& progress) {
        const ExpandedInputs expanded = ExpandInputs(inputs, cores);
        for (const FileError& error : expanded.unreadable) *unread << QString::fromStdString(error.what());
        *files = CountedFilesOf(expanded);
        const CountReading reading{.jobs = cores, .encoding = {}, .progress = &progress, .partSizes = {}};
        const bool several = expanded.files.size() > 1;
        if (!several) return Tally(CountSource::Files(expanded.Paths()), options, reading);
        FilesCounted counted = TallyFiles(expanded.Paths(), options, reading, true);
        *columns = FileColumns(std::make_shared<const PerFileCounts>(std::move(counted.perFile)),
                               std::make_shared<const std::vector<std::string>>(expanded.Names()));
        return std::move(counted.counted);
      },
      tsFile, CountedSource{.files = files, .text = nullptr, .name = what}, {},
      [this, unread] {
        if (!unread->isEmpty()) {
          dialogs_.Error(this, QStringLiteral("Не прочитаны, остальные файлы сосчитаны:\n") + unread->join('\n'));
        }
      },
      columns);
}
