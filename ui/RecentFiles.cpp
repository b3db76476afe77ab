/*
 * Keeps the recent file names in files_ and rebuilds the whole menu after each change: Set when
 * the names are loaded, Add when a file is opened. Files gives them back in the same order for
 * saving.
 */
#include "ui/RecentFiles.h"

#include <QFileInfo>
#include <QMenu>

#include "settings/settings.h"

RecentFiles::RecentFiles(QMenu* menu, QObject* parent) : QObject(parent), menu_(menu) { Rebuild(); }

void RecentFiles::Set(const std::vector<std::string>& files) {
  files_.clear();
  for (const std::string& file : files) {
    // Only the first kRecentFiles names are taken; removeDuplicates then keeps the first of each.
    if (files_.size() < static_cast<qsizetype>(kRecentFiles)) files_ << QString::fromStdString(file);
  }
  files_.removeDuplicates();
  Rebuild();
}

void RecentFiles::Add(const QString& file) {
  files_.removeAll(file);
  files_.prepend(file);
  while (files_.size() > static_cast<qsizetype>(kRecentFiles)) files_.removeLast();
  Rebuild();
}

std::vector<std::string> RecentFiles::Files() const {
  std::vector<std::string> files;
  for (const QString& file : files_) files.push_back(file.toStdString());
  return files;
}

// Each item: its number (the key to press in the open menu), the file's name
// and its folder, the whole path in the tooltip.
void RecentFiles::Rebuild() {
  menu_->clear();
  menu_->setEnabled(!files_.isEmpty());
  menu_->setToolTipsVisible(true);
  for (qsizetype i = 0; i < files_.size(); ++i) {
    const QString& file = files_[i];
    const QFileInfo info(file);
    // Items one to nine get keys 1 to 9. From the tenth on, an item is numbered 10, with 0 as its
    // key.
    const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
    QAction* item = menu_->addAction(QStringLiteral("%1  %2 — %3").arg(number, info.fileName(), info.path()));
    item->setToolTip(file);
    connect(item, &QAction::triggered, this, [this, file] { emit Chosen(file); });
  }
}
