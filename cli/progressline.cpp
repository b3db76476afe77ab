#include "cli/progressline.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <utility>

ProgressLine::ProgressLine(const CountProgress& progress, std::chrono::milliseconds delay)
    : progress_(progress),
      always_(delay.count() == 0),
      thread_([this, delay](std::stop_token stop) { Run(std::move(stop), delay); }) {}

ProgressLine::~ProgressLine() {
  thread_.Stop();  // where it had no thread, it ends at once, told to stop already
  // A line asked for is drawn once at least, however soon the count ended.
  if (always_ && !drawn_) Draw(std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
  if (drawn_) std::fputs("\r\033[K", stderr);
}

void ProgressLine::Run(std::stop_token stop, std::chrono::milliseconds delay) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  const auto stopped = [&] { return stop.stop_requested(); };
  if (wake.wait_for(lock, stop, delay, stopped)) return;
  do {
    Draw(std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
  } while (!wake.wait_for(lock, stop, std::chrono::milliseconds(250), stopped));
}

void ProgressLine::Draw(double seconds) {
  const double size = static_cast<double>(progress_.size.load());
  // A stream among files reads past the files' sizes.
  const double read = std::min(static_cast<double>(progress_.read.load()), size > 0 ? size : INFINITY);
  const double speed = seconds > 0 ? read / seconds : 0;
  constexpr double kMB = 1e6;
  if (size > 0) {
    const double left = speed > 0 ? (size - read) / speed : 0;
    std::fprintf(stderr, "\r\033[K%3.0f%%  %.0f MB/s  %.0f s left", 100 * read / size, speed / kMB, left);
  } else {
    std::fprintf(stderr, "\r\033[K%.0f MB read  %.0f MB/s", read / kMB, speed / kMB);
  }
  std::fflush(stderr);
  drawn_ = true;
}
