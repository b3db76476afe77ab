// The command-line counter, run in a shell as a user would run it.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "files.h"

struct Outcome {
  int status;
  std::string out, err;
};

class Cli : public ::testing::Test {
 protected:
  // Runs the counter with `arguments` (trusted test text) in a shell.
  Outcome Run(const std::string& arguments, const std::string& input = "", const std::string& before = "") {
    WriteBytes(dir_ / "stdin", input);
    const std::string command = before + std::string(TALLYVANE_COUNT) + " " + arguments + " <" + (dir_ / "stdin") +
                                " >" + (dir_ / "stdout") + " 2>" + (dir_ / "stderr");
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), ReadBytes(dir_ / "stdout"), ReadBytes(dir_ / "stderr")};
  }
  TempDir dir_;
};
