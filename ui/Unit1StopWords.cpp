// The main window's stop words: «Без служебных слов» leaves out the words of
// the program's Russian and English lists, and of a list of the user's own,
// from the last count's list at once.
#include <QAction>
#include <QCheckBox>
#include <QToolButton>
#include <sys/stat.h>

#include "count/limits.h"
#include "count/textio.h"
#include "ui/Dialogs.h"
#include "ui/Relister.h"
#include "ui/Unit1.h"

namespace {

// The user's list: a FIFO or a device is refused rather than waited on.
StopWords UsersStopWords(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    throw FileError("Cannot read file", path, S_ISDIR(info.st_mode) ? "Is a directory" : "it is not a regular file");
  }
  return ReadStopWords(path);
}

}  // namespace

void TForm1::UseStopWords() {
  QString tip = QStringLiteral("Не показывать служебные слова: «и», «в», «не», «the», «of» и другие");
  if (!stopListPath_.empty()) tip += QStringLiteral("\nСвой список: %1").arg(QString::fromStdString(stopListPath_));
  Chk_Stop->setToolTip(tip);
  dropStopList1->setEnabled(!stopListPath_.empty());
  if (!Chk_Stop->isChecked()) {
    relister_->SetStopWords(nullptr);
    OptionsChanged();
    return;
  }
  auto words = std::make_shared<StopWords>();
  try {
    for (const char* name : {"ru", "en"}) words->merge(ReadStopWords(ProgramStopWordFile(name)));
  } catch (const FileError&) {
    const QSignalBlocker quiet(Chk_Stop);
    Chk_Stop->setChecked(false);
    throw;  // reported; the list stays as it is
  }
  if (!stopListPath_.empty()) {
    try {
      words->merge(UsersStopWords(stopListPath_));
    } catch (const FileError& error) {
      stopListPath_.clear();  // reported, and forgotten; the program's lists still apply
      dropStopList1->setEnabled(false);
      ReportError(error);
    }
  }
  relister_->SetStopWords(std::move(words));
  OptionsChanged();
}

void TForm1::ChooseStopList() {
  const QString fileName = dialogs_.OpenFileName(this, QString::fromStdString(stopListPath_));
  if (fileName.isEmpty()) return;
  stopListPath_ = fileName.toStdString();
  if (Chk_Stop->isChecked()) {
    UseStopWords();
  } else {
    Chk_Stop->setChecked(true);  // applied as the box is checked
  }
}

void TForm1::DropStopList() {
  stopListPath_.clear();
  UseStopWords();
}
