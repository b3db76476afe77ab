// Every test process keeps out of the user's own folders: what the program
// keeps for later runs (the dictionaries' lemmas, settings) goes to a fresh
// temporary folder of the process's, gone when it ends. Set before main, so
// that child processes (the counter run by the tests) inherit it too.
#include <stdlib.h>

#include "files.h"

namespace {

class TemporaryHome {
 public:
  TemporaryHome() {
    ::setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  }

 private:
  TempDir dir_;
};

const TemporaryHome kHome;

}  // namespace
