// The main window's phrases: the choice of words or runs of 2 to 5 words,
// applied at once to the last text counted.
#include <QComboBox>
#include <QSignalBlocker>

#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/PhraseLister.h"
#include "ui/Relister.h"
#include "ui/Unit1.h"

QWidget* TForm1::CreatePhraseChoice() {
  Cmb_Phrases = new QComboBox(this);
  Cmb_Phrases->addItem(QStringLiteral("Слова"));
  for (int n = kFewestInNgram; n <= kMostInNgram; ++n) {
    Cmb_Phrases->addItem(QStringLiteral("Словосочетания из %1 слов").arg(n));
  }
  Cmb_Phrases->setToolTip(QStringLiteral("Показать слова или словосочетания: цепочки из 2–5 слов внутри предложения"));
  phraseLister_ = new PhraseLister(this);
  connect(phraseLister_, &PhraseLister::Listed, this, &TForm1::PhrasesListed);
  connect(Cmb_Phrases, &QComboBox::currentIndexChanged, this, &TForm1::OptionsChanged);
  return Cmb_Phrases;
}

int TForm1::PhraseLength() const {
  const int chosen = Cmb_Phrases->currentIndex();
  return chosen > 0 ? kFewestInNgram + chosen - 1 : 0;
}

void TForm1::ChoosePhraseLength(int n) {
  const QSignalBlocker quiet(Cmb_Phrases);
  Cmb_Phrases->setCurrentIndex(n >= kFewestInNgram && n <= kMostInNgram ? n - kFewestInNgram + 1 : 0);
}

// The last text's phrases, read again only when the language, е and ё or
// the phrase's length changed; their words under their lemmas as the list's are.
void TForm1::ListPhrases() {
  if (!lastText_.Kept()) return;
  phraseLister_->List(lastText_, PhraseLength(), GatheredOptions(), relister_->StopWordsLeftOut(),
                      relister_->Grouping());
}

void TForm1::PhrasesListed() {
  if (PhraseLength() == 0) return;  // words were chosen again meanwhile
  const std::string error = phraseLister_->TakeError();
  if (!error.empty()) {
    ReportError(std::runtime_error(error));
    return;
  }
  ShowReport(phraseLister_->TakeReport());
}
