// The main window's «Сравнить с…»: the kept count's keywords against a reference.
#include <QPointer>

#include "ui/CountJob.h"
#include "ui/Dialogs.h"
#include "ui/KeynessWindow.h"
#include "ui/Relister.h"
#include "ui/Unit1.h"

void TForm1::CompareClick() {
  if (!ReadyToCompare()) return;
  CompareWith(dialogs_.OpenFileName(this, lastOpenName_));
}

void TForm1::CompareFolderClick() {
  if (!ReadyToCompare()) return;
  CompareWith(dialogs_.FolderName(this, QStringLiteral("Папка образца"), lastOpenName_));
}

bool TForm1::ReadyToCompare() {
  if (countJob_->Running()) return false;
  if (!relister_->Kept()) {
    dialogs_.Information(this, QStringLiteral("Сначала откройте текст или вставьте его из буфера: с образцом "
                                              "сравнивается посчитанный текст."));
    return false;
  }
  return true;
}

// `reference`: a text, a folder of texts or a saved list; none when the dialog was cancelled.
void TForm1::CompareWith(const QString& reference) {
  if (reference.isEmpty()) return;
  // The options as the list has them now; the stop words only when they are left out of it.
  const auto settings = [this] {
    return KeynessSettings{GatheredOptions(), relister_->Grouping(), relister_->StopWordsLeftOut()};
  };
  QPointer<KeynessWindow> window = new KeynessWindow(dialogs_, relister_->KeptCount(), lastText_.name,
                                                     reference.toStdString(), settings(), this);
  connect(this, &TForm1::ListOptionsChanged, window, [window, settings] { window->SetSettings(settings()); });
  window->show();
  window->activateWindow();
}
