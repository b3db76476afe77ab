// The counter's progress line on standard error: the share read, the speed
// and the time left, drawn over itself and erased when the count ends.
#pragma once

#include <chrono>
#include <stop_token>

#include "count/progress.h"
#include "platform/threads.h"

class ProgressLine {
 public:
  // Shows nothing until the count has lasted `delay`; with no delay, the line
  // is drawn at least once, when the count ends if not before.
  ProgressLine(const CountProgress& progress, std::chrono::milliseconds delay);
  ~ProgressLine();  // erases the line
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

 private:
  void Run(std::stop_token stop, std::chrono::milliseconds delay);
  void Draw(double seconds);

  const CountProgress& progress_;
  const bool always_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  ThreadBeside thread_;  // last: it runs once all the rest is made
};
