// The X clipboard read over a connection of its own, against xclip as the
// other program that owns it. Run under an X server of its own (xvfb-run).
#include "ui/X11Clipboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/files.h"
#include "ui/Dialogs.h"
#include "ui/Unit1.h"

extern char** environ;

namespace {

// Whether anyone owns the CLIPBOARD selection now.
bool ClipboardOwned() {
  static xcb_connection_t* const c = xcb_connect(nullptr, nullptr);
  static const xcb_atom_t clipboard = [] {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "CLIPBOARD"), nullptr), &std::free);
    if (!atom) throw std::runtime_error("no X server: run under xvfb-run");
    return atom->atom;
  }();
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr), &std::free);
  return owner && owner->owner != XCB_WINDOW_NONE;
}

// xclip owning the clipboard with a file's bytes as `target`, for as long as
// this object lives.
class XclipOwner {
 public:
  XclipOwner(const std::string& file, const char* target) {
    const std::vector<std::string> args{"xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i", file};
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&pid_, "xclip", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("xclip could not be started");
    // It owns the clipboard once it has read the file: each look is a round
    // trip to the server; the test's time limit stands for a clipboard never taken.
    while (!ClipboardOwned()) {
    }
  }
  ~XclipOwner() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    while (ClipboardOwned()) {  // let go when its window went
    }
  }

 private:
  pid_t pid_ = 0;
};

std::string RussianProse(std::size_t size) {
  const std::string line = "Ёлка стояла в углу; «стол» — это стол, а table — это table.\n";
  std::string text;
  while (text.size() < size) text += line;
  return text;
}

TEST(X11Clipboard, ReadsWhatAnotherProgramHoldsWhole) {
  ASSERT_TRUE(std::getenv("DISPLAY")) << "run under an X server (xvfb-run)";
  struct Case {
    const char* name;
    std::string held;
    const char* target;
    std::string read;
  };
  const std::string large = RussianProse(20 << 20);  // beyond one request: an incremental transfer
  const Case cases[] = {
      {"UTF-8", "Ёлка, стол; café — 東京\n", "UTF8_STRING", "Ёлка, стол; café — 東京\n"},
      {"Latin-1 from an older program", "caf\xE9 na\xEFve", "STRING", "café naïve"},
      {"20 MB in pieces", large, "UTF8_STRING", large},
      {"empty", "", "UTF8_STRING", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    WriteBytes(dir / "held", c.held);
    const XclipOwner owner(dir / "held", c.target);
    CountProgress progress;
    const std::string read = ReadX11ClipboardText(progress);
    EXPECT_EQ(read.size(), c.read.size());
    EXPECT_TRUE(read == c.read);
  }
}

TEST(X11Clipboard, NoOwnerMeansNoText) {
  ASSERT_FALSE(ClipboardOwned());
  CountProgress progress;
  EXPECT_EQ(ReadX11ClipboardText(progress), "");
}

TEST(X11Clipboard, ACancelStopsALongTransfer) {
  const TempDir dir;
  WriteBytes(dir / "held", RussianProse(20 << 20));
  const XclipOwner owner(dir / "held", "UTF8_STRING");
  CountProgress progress;
  progress.cancel = true;
  EXPECT_THROW(ReadX11ClipboardText(progress), CountCancelled);
}

// More than the paste takes: refused with a message, whether it comes at once
// or in pieces.
TEST(X11Clipboard, AClipboardLargerThanThePasteTakesIsRefused) {
  for (const std::size_t size : {std::size_t{3} << 20, std::size_t{20} << 20}) {
    const TempDir dir;
    WriteBytes(dir / "held", RussianProse(size));
    const XclipOwner owner(dir / "held", "UTF8_STRING");
    CountProgress progress;
    try {
      ReadX11ClipboardText(progress, {.mostBytes = 1 << 20, .silence = std::chrono::seconds(5)});
      ADD_FAILURE() << "a clipboard of " << size << " bytes was read";
    } catch (const std::length_error& error) {
      EXPECT_STREQ(error.what(), "The clipboard holds more than 1 MB of text, more than can be pasted");
    }
  }
}

// An owner that takes the request and never answers it, while it keeps
// changing another property of the reader's window: those changes are no
// answer, and the reader gives up after its silence.
class SilentOwner {
 public:
  SilentOwner() : c_(xcb_connect(nullptr, nullptr)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    window_ = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual, 0, nullptr);
    xcb_set_selection_owner(c_, window_, Atom("CLIPBOARD"), XCB_CURRENT_TIME);
    xcb_flush(c_);
    while (!ClipboardOwned()) {
    }
    thread_ = std::thread([this] { Serve(); });
  }
  ~SilentOwner() {
    stop_ = true;
    thread_.join();
    xcb_disconnect(c_);
    while (ClipboardOwned()) {
    }
  }

 private:
  xcb_atom_t Atom(const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
  void Serve() {
    const xcb_atom_t other = Atom("SOMETHING_ELSE");
    xcb_window_t reader = XCB_WINDOW_NONE;
    while (!stop_) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
        if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
          reader = reinterpret_cast<xcb_selection_request_event_t*>(event)->requestor;
        }
        std::free(event);
      }
      if (reader != XCB_WINDOW_NONE) {
        const char byte = 'x';
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, reader, other, XCB_ATOM_STRING, 8, 1, &byte);
        xcb_flush(c_);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  xcb_connection_t* c_;
  xcb_window_t window_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(X11Clipboard, AnOwnerThatNeverAnswersIsGivenUpOn) {
  const SilentOwner owner;
  CountProgress progress;
  EXPECT_EQ(ReadX11ClipboardText(progress, {.mostBytes = 1 << 20, .silence = std::chrono::milliseconds(300)}), "");
}

TEST(X11Clipboard, AnUnreachableDisplayMeansNoText) {
  const std::string display = std::getenv("DISPLAY");
  setenv("DISPLAY", ":999999", 1);
  CountProgress progress;
  EXPECT_EQ(ReadX11ClipboardText(progress), "");
  setenv("DISPLAY", display.c_str(), 1);
}

TEST(X11Clipboard, ThePasteCountsAnotherProgramsTextAndKeepsItOnTheClipboard) {
  const TempDir dir;
  WriteBytes(dir / "held", "Стол, стол; table.\n");
  {
    const XclipOwner owner(dir / "held", "UTF8_STRING");
    int argc = 3;
    char program[] = "x11clipboard_tests", option[] = "-platform", platform[] = "xcb";
    char* argv[] = {program, option, platform, nullptr};
    QApplication app(argc, argv);
    ASSERT_TRUE(X11ClipboardApart());
    QtDialogs dialogs;
    TForm1 form(dialogs, dir / "Tallyvane.ini");
    form.SBut_PasteClick();
    while (form.Counting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(form.Lab_Count->text().toStdString(), "Всего слов - 3, из них показано - 2");
    // Left with the program that put it there.
    EXPECT_FALSE(QGuiApplication::clipboard()->ownsClipboard());
    EXPECT_TRUE(ClipboardOwned());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Стол, стол; table.\n");
  }
}

}  // namespace
