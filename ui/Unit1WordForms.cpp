// The main window's word forms: whether the dictionaries can be used, and
// the user's own lemma list, read off the window's thread.
#include <QAction>
#include <QCheckBox>
#include <QTimer>
#include <QToolButton>
#include <QtConcurrent>

#include "count/wordforms.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Relister.h"
#include "ui/Unit1.h"

// The grouping box is enabled only when the chosen language's dictionaries are neither missing nor
// broken, while the list button needs them only present; the tooltip built below is replaced by
// the reason either check gives.
void TForm1::ShowLemmasAvailable() {
  const std::optional<std::string> missing = wordForms_->Missing(RGr1->ItemIndex());
  const std::optional<std::string> broken = wordForms_->Broken(RGr1->ItemIndex());
  Chk_Lemmas->setEnabled(!missing && !broken);
  But_LemmaList->setEnabled(!missing);
  dropLemmaList1->setEnabled(!lemmaListPath_.empty());
  QString tip = QStringLiteral("Считать «стол», «стола» и «столу» одним словом «стол»");
  if (!lemmaListPath_.empty()) {
    tip += QStringLiteral("\nСвой список форм: %1").arg(QString::fromStdString(lemmaListPath_));
  }
  // An empty name from Missing means this build has no Hunspell at all, rather than a package to
  // install.
  if (missing && missing->empty()) {
    tip = QStringLiteral("Эта сборка программы не умеет объединять формы русских слов: она собрана без Hunspell");
  } else if (missing) {
    tip = QStringLiteral("Нужны словари: установите пакет %1 (sudo apt install %1)").arg(QString::fromStdString(*missing));
  } else if (broken) {
    tip = QString::fromStdString(*broken);
  }
  Chk_Lemmas->setToolTip(tip);
  But_LemmaList->setToolTip(missing ? tip : QStringLiteral("Свой список форм слова: строки «лемма -> форма, форма»"));
  // Dictionaries are prepared only when they can be used and grouping is already checked.
  if (!missing && !broken && Chk_Lemmas->isChecked()) wordForms_->Prepare(RGr1->ItemIndex());  // ready when asked
  // A dictionary found unusable while words were grouped is said once.
  if (broken && reportedBroken_ != *broken) {
    reportedBroken_ = *broken;
    QTimer::singleShot(0, this, [this, message = *broken] { ReportError(DictionaryError(message)); });
  }
}

// Read off the window's thread: a long list would hold the window, at its start too.
void TForm1::UseLemmaList(const std::string& path) {
  lemmaListPath_ = path;
  // The path is copied into the task, which returns either a list or an error text; an exception
  // never leaves the task.
  lemmaListReading_.setFuture(QtConcurrent::run([path]() -> ReadList {
    try {
      return {std::make_shared<const LemmaList>(ReadLemmaList(path)), {}};
    } catch (const std::bad_alloc&) {
      return {nullptr, "Out of memory"};
    } catch (const std::exception& error) {
      return {nullptr, error.what()};
    }
  }));
}

void TForm1::LemmaListRead() {
  // A failed read forgets the path before ShowLemmasAvailable runs, so the drop action and tooltip
  // stop naming the file.
  ReadList read = lemmaListReading_.result();
  if (!read.list) {
    lemmaListPath_.clear();
    ShowLemmasAvailable();
    ReportError(std::runtime_error(read.error));
    return;
  }
  // The new list is paired with the same dictionaries.
  relister_->SetGrouping({wordForms_, std::move(read.list)});
  ShowLemmasAvailable();
  OptionsChanged();
}

void TForm1::ChooseLemmaList() {
  const QString fileName = dialogs_.OpenFileName(this, QString::fromStdString(lemmaListPath_));
  if (fileName.isEmpty()) return;
  // This only starts the read; the relister gets the list in LemmaListRead, which calls
  // OptionsChanged again.
  UseLemmaList(fileName.toStdString());
  Chk_Lemmas->setChecked(true);
  OptionsChanged();
}

void TForm1::DropLemmaList() {
  lemmaListPath_.clear();
  // The dictionaries still group words, now without a list of the user's own.
  relister_->SetGrouping({wordForms_, nullptr});
  ShowLemmasAvailable();
  OptionsChanged();
}

