// Start-up: the application, the main window, then the hidden help window.
#include <QApplication>
#include <QLibraryInfo>
#include <QIcon>
#include <QTimer>
#include <QTranslator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/filewrite.h"
#include "platform/hugepages.h"
#include "settings/settings.h"
#include "ui/Dialogs.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "version.h"

namespace {

constexpr const char* kUsage =
    "Usage: tallyvane [FILE]\n"
    "Open the Tallyvane word counter's window; with FILE, count it at once.\n"
    "The window is in Russian. For a count in a shell, see tallyvane-count --help.\n"
    "\n"
    "  -h, --help     display this help and exit\n"
    "  -V, --version  output version information and exit\n";

constexpr const char* kVersion =
    "tallyvane (Tallyvane) " TALLYVANE_VERSION_SHORT "\n"
    "Copyright (C) 2026 the Tallyvane developers.\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// --help and --version are answered in the shell, before any window (or
// display) is needed; 1 when the text cannot be written.
std::optional<int> AnsweredInTheShell(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    const char* text = argument == "--help" || argument == "-h"      ? kUsage
                       : argument == "--version" || argument == "-V" ? kVersion
                                                                     : nullptr;
    if (!text) continue;
    const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
    if (!written) std::fprintf(stderr, "tallyvane: write error: %s\n", std::strerror(errno));
    return written ? 0 : 1;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> status = AnsweredInTheShell(argc, argv)) return *status;
  HeapInHugePages(32 << 20);  // before any thread starts
  ProtectWritesFromSignals();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tallyvane"));
  QApplication::setApplicationVersion(QStringLiteral(TALLYVANE_VERSION));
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
