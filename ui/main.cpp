// Start-up: the application, the main window, then the hidden help window.
#include <QApplication>
#include <QLibraryInfo>
#include <QIcon>
#include <QTimer>
#include <QTranslator>

#include "platform/filewrite.h"
#include "platform/hugepages.h"
#include "settings/settings.h"
#include "ui/Dialogs.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

int main(int argc, char** argv) {
  HeapInHugePages(32 << 20);  // before any thread starts
  ProtectWritesFromSignals();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tallyvane"));
  QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
  QIcon icon;
  for (int size : {16, 32, 48, 64, 256}) icon.addFile(QStringLiteral(":/icons/tallyvane-%1.png").arg(size));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tallyvane"), icon));
  // The interface is Russian whatever the locale, the dialogs' own buttons included.
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtTexts);
  }

  QtDialogs dialogs;
  TForm1 Form1(dialogs, ChooseSettingsPath(QApplication::applicationDirPath().toStdString()));
  TForm2 Form2(dialogs);
  Form1.Form2 = &Form2;
  Form1.show();
  // tallyvane FILE counts FILE at once, as Open would with the dialog answered.
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) {
    QTimer::singleShot(0, &Form1, [&Form1, file = arguments.at(1)] { Form1.CountFileCommand(file); });
  }
  return app.exec();
}
