#include "cli/progressline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

ProgressLine::ProgressLine(const CountProgress& progress, std::chrono::milliseconds delay)
    : progress_(progress), always_(delay.count() == 0) {
  try {
    thread_ = std::thread(&ProgressLine::Run, this, delay);
  } catch (const std::system_error&) {
    // No thread to spare: the count goes on without its progress line.
  }
}

ProgressLine::~ProgressLine() {
  {
    const std::lock_guard lock(mutex_);
    done_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  // A line asked for is drawn once at least, however soon the count ended.
  if (always_ && !drawn_) Draw(std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
  if (drawn_) std::fputs("\r\033[K", stderr);
}

void ProgressLine::Run(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex_);
  if (wake_.wait_for(lock, delay, [this] { return done_; })) return;
  do {
    Draw(std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
  } while (!wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return done_; }));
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
