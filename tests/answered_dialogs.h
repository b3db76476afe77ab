// The window's dialogs answered by a test: each question takes the next
// answer of its queue (none when the queue is empty), and what the window
// tells the user is kept to be read.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>

#include "ui/Dialogs.h"

// The next answer of a queue, taken from it; none when it is empty.
inline QString NextAnswer(std::deque<QString>& answers) {
  if (answers.empty()) return {};
  QString answer = answers.front();
  answers.pop_front();
  return answer;
}

class AnsweredDialogs : public UserDialogs {
 public:
  std::deque<QString> openAnswers, folderAnswers, saveAnswers;
  int choice = -1;  // the answer to every choice offered
  QStringList informations, errors;

  QString OpenFileName(QWidget*, const QString&) override { return NextAnswer(openAnswers); }
  QString FolderName(QWidget*, const QString&, const QString&) override { return NextAnswer(folderAnswers); }
  QString SaveFileName(QWidget*, const QString&, ListFormat&) override { return NextAnswer(saveAnswers); }
  QString SaveContextsFileName(QWidget*, const QString&, ContextFormat&) override { return {}; }
  QString SaveChartFileName(QWidget*, const QString&) override { return {}; }
  QString EncodingName(QWidget*, const QStringList&) override { return {}; }
  int Choice(QWidget*, const QString&, const QStringList&) override { return choice; }
  void Information(QWidget*, const QString& text) override { informations << text; }
  void Error(QWidget*, const QString& text) override { errors << text; }
  void OpenUrl(const QString&) override {}

};
