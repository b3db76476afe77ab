// The files opened last, newest first, as a menu: «Недавние файлы».
#pragma once

#include <QObject>
#include <QStringList>
#include <string>
#include <vector>

class QMenu;

class RecentFiles : public QObject {
  Q_OBJECT

 public:
  // Fills `menu`, which it keeps up to date; greyed while it is empty.
  RecentFiles(QMenu* menu, QObject* parent);

  void Set(const std::vector<std::string>& files);
  // `file` goes first, once; the oldest beyond ten goes.
  void Add(const QString& file);
  std::vector<std::string> Files() const;

 signals:
  void Chosen(const QString& file);

 private:
  void Rebuild();

  QMenu* menu_;
  QStringList files_;
};
