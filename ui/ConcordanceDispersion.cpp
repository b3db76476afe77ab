// The concordance window's «Где в тексте».
#include <QBoxLayout>
#include <QPushButton>

#include "ui/ConcordanceWindow.h"
#include "ui/DispersionWindow.h"

// Called once from CreateControls, which passes the row above the table so that this button ends
// that row.
void ConcordanceWindow::AddDispersionButton(QBoxLayout* row) {
  // The ampersand makes the underlined letter an Alt shortcut; the button is not auto-default, so
  // Enter does not press it.
  But_Where = new QPushButton(QStringLiteral("&Где в тексте"), this);
  But_Where->setObjectName(QStringLiteral("But_Where"));
  But_Where->setAutoDefault(false);
  row->addWidget(But_Where);
  connect(But_Where, &QPushButton::clicked, this, &ConcordanceWindow::ShowDispersion);
}

void ConcordanceWindow::ShowDispersion() {
  // Each click opens another window, parented to this one, given the same source, words and
  // options the search used.
  auto* window = new DispersionWindow(dialogs_, source_, words_, named_, options_, this);
  window->show();
}
