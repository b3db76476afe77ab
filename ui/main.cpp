// Start-up: the application, the main window, then the hidden help window.
#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QIcon>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/filewrite.h"
#include "platform/hugepages.h"
#include "settings/settings.h"
#include "ui/Dialogs.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "version.h"

namespace {

constexpr const char* kUsage =
    "Usage: tallyvane [OPTION]... [FILE]\n"
    "Open the Tallyvane word counter's window: it counts the words of a text file\n"
    "or of the clipboard and lists the distinct words with their counts, by\n"
    "length, repetition and order as chosen. With FILE, it counts FILE at once.\n"
    "The window counts one text: of several FILEs only the first is counted, as\n"
    "standard error then says (tallyvane-count counts several files as one\n"
    "text). The window is in Russian and needs a display; for a count in a\n"
    "shell, see tallyvane-count --help.\n"
    "\n"
    "  -h, --help     display this help and exit\n"
    "  -V, --version  output version information and exit\n"
    "\n"
    "Qt's -platform NAME, -display NAME, -style NAME, -stylesheet FILE,\n"
    "-qwindowgeometry GEOMETRY, -qwindowtitle TITLE, -session ID and -reverse\n"
    "are passed on to Qt.\n"
    "\n"
    "Keys in the window:\n"
    "  F1        help\n"
    "  F2        save the list: the report, or TSV, CSV or JSON\n"
    "  F3        open a text file and count it\n"
    "  Shift+F3  open a text file in an encoding chosen from a list\n"
    "  F4        count the text of the clipboard\n"
    "  F5        close the program\n"
    "  Ctrl+F    find words in the list: letters anywhere in a word, or with *\n"
    "            (any letters) and ? (one letter) the whole word: *ость, не*\n"
    "  Ctrl+C    copy the selected rows as word<TAB>count lines\n"
    "  Enter     on a row: the lines where its word occurs\n"
    "\n"
    "Exit status: 0 when the window is closed, 1 with no display to open it on,\n"
    "2 on bad usage.\n";

constexpr const char* kVersion =
    "tallyvane (Tallyvane) " TALLYVANE_VERSION_SHORT "\n"
    "Copyright (C) 2026 the Tallyvane developers.\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// What the command line asks for: the arguments Qt is to see, and the files.
struct CommandLine {
  std::vector<char*> qtArguments;  // the program's name, then Qt's own options
  std::vector<std::string> files;
  std::optional<std::string> platform;  // -platform's NAME
  bool displayNamed = false;            // -display NAME
};

// The way out of the command line without a window: the exit status.
struct Answered {
  int status;
};

// Qt's options passed on, by their names after a dash (or two, as Qt takes
// them), and whether each takes a value.
struct QtOption {
  std::string_view name;
  bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},         {"display", true},      {"style", true},   {"stylesheet", true},
    {"qwindowgeometry", true},  {"qwindowtitle", true}, {"session", true}, {"reverse", false},
};

const QtOption* QtOptionNamed(std::string_view argument) {
  argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
  for (const QtOption& option : kQtOptions) {
    if (option.name == argument) return &option;
  }
  return nullptr;
}

// Usage errors as getopt words them, the way tallyvane-count says them.
Answered BadUsage(const std::string& what) {
  std::fprintf(stderr, "tallyvane: %s\nTry 'tallyvane --help' for more information.\n", what.c_str());
  return {2};
}

// --help and --version: 1 when the text cannot be written.
Answered Printed(const char* text) {
  const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
  if (!written) std::fprintf(stderr, "tallyvane: write error: %s\n", std::strerror(errno));
  return {written ? 0 : 1};
}

// Reads the command line in order, as getopt would: --help, --version and
// usage errors are answered in the shell, before any window (or display) is
// needed. A lone "-" and whatever follows "--" are files.
std::variant<CommandLine, Answered> Parse(int argc, char** argv) {
  CommandLine line;
  line.qtArguments.push_back(argv[0]);
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!options || argument == "-" || !argument.starts_with('-')) {
      line.files.emplace_back(argument);
    } else if (argument == "--") {
      options = false;
    } else if (argument == "--help" || argument == "-h") {
      return Printed(kUsage);
    } else if (argument == "--version" || argument == "-V") {
      return Printed(kVersion);
    } else if (const QtOption* option = QtOptionNamed(argument)) {
      line.qtArguments.push_back(argv[i]);
      if (!option->takesValue) continue;
      if (i + 1 == argc) return BadUsage("option '" + std::string(argument) + "' requires an argument");
      line.qtArguments.push_back(argv[++i]);
      if (option->name == "platform") line.platform = argv[i];
      line.displayNamed = line.displayNamed || option->name == "display";
    } else if (argument.size() == 2) {
      return BadUsage("invalid option -- '" + std::string(argument.substr(1)) + "'");
    } else {
      return BadUsage("unrecognized option '" + std::string(argument) + "'");
    }
  }
  return line;
}

// Whether an environment variable is set, and not to nothing.
bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// Whether the window has somewhere to open: X11 and Wayland need a display
// named; any other platform asked for (offscreen, vnc, eglfs ...) is Qt's to
// judge. Without one Qt would abort, telling the user to reinstall.
bool HasAPlace(const CommandLine& line) {
#if defined(__unix__) && !defined(__APPLE__)
  if (line.displayNamed || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) return true;
  const char* asked = std::getenv("QT_QPA_PLATFORM");
  const std::string platforms = line.platform ? *line.platform : asked ? asked : "";
  // "wayland;xcb", each name perhaps followed by ":options".
  for (std::size_t from = 0; from < platforms.size();) {
    const std::size_t end = std::min(platforms.find(';', from), platforms.size());
    const std::string_view entry = std::string_view(platforms).substr(from, end - from);
    const std::string_view name = entry.substr(0, entry.find(':'));
    if (!name.empty() && name != "xcb" && !name.starts_with("wayland")) return true;
    from = end + 1;
  }
  return false;
#else
  (void)line;
  return true;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  std::variant<CommandLine, Answered> parsed = Parse(argc, argv);
  if (const Answered* answered = std::get_if<Answered>(&parsed)) return answered->status;
  CommandLine& line = std::get<CommandLine>(parsed);
  if (line.files.size() > 1) {
    std::fprintf(stderr, "tallyvane: the window counts one text: only '%s' is counted, not the files after it\n",
                 line.files.front().c_str());
  }
  if (!HasAPlace(line)) {
    std::fputs("tallyvane: no display to open the window on; for a count in a shell use tallyvane-count\n", stderr);
    return 1;
  }
  HeapInHugePages(32 << 20);  // before any thread starts
  ProtectWritesFromSignals();
  int qtArgc = static_cast<int>(line.qtArguments.size());
  line.qtArguments.push_back(nullptr);
  QApplication app(qtArgc, line.qtArguments.data());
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
  if (!line.files.empty()) {
    const QString file = QFile::decodeName(line.files.front().c_str());
    QTimer::singleShot(0, &Form1, [&Form1, file] { Form1.CountFileCommand(file); });
  }
  return app.exec();
}
