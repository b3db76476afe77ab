/*
 * Runs a count of tasks at once, and single pieces of work beside the caller. Threads are started
 * through a swappable function pointer, and a start that throws std::system_error gives an empty
 * jthread. Both users then run that work on the calling thread. Exceptions are caught where the
 * work ran and rethrown only after joining.
 */
#include "platform/threads.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/processors.h"

namespace {

std::jthread StartJThread(std::function<void()> work) { return std::jthread(std::move(work)); }

// Atomic, so SetThreadStarter's exchange and a starting thread's load do not race.
std::atomic<ThreadStarter> startThread{StartJThread};

// A thread for `work`, or none where none can be started.
std::jthread StartedOrNone(std::function<void()> work) {
  try {
    return startThread.load()(std::move(work));
  } catch (const std::system_error&) {
    return {};
  }
}

// The first exception of several threads, kept until all have ended.
class FirstError {
 public:
  void Keep(std::exception_ptr error) {
    const std::lock_guard lock(mutex_);
    if (!error_) error_ = std::move(error);
  }
  void ThrowIfAny() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::mutex mutex_;
  std::exception_ptr error_;
};

}  // namespace

void RunInParallel(unsigned count, const std::function<void(unsigned)>& task) {
  FirstError error;
  const auto run = [&](unsigned i) noexcept {
    try {
      task(i);
    } catch (...) {
      error.Keep(std::current_exception());
    }
  };
  {
    std::vector<std::jthread> threads;  // joined as they go
    threads.reserve(count > 0 ? count - 1 : 0);
    // Kept outside the loop so the second loop resumes at the first task that got no thread: with
    // count 4 and no thread for 2, task 1 runs on a thread, then 0, 2 and 3 run here.
    unsigned next = 1;
    for (; next < count; ++next) {
      std::jthread thread = StartedOrNone([&run, next] { run(next); });
      // Once one cannot be started, neither can the next: the rest run here.
      if (!thread.joinable()) break;
      MoveOffThisProcessor(thread.native_handle());
      threads.push_back(std::move(thread));
    }
    if (count > 0) run(0);
    for (; next < count; ++next) run(next);
  }
  // Safe to read without the lock: the block has ended, so every jthread has joined.
  error.ThrowIfAny();
}

ThreadBeside::ThreadBeside(std::function<void(std::stop_token)> work)
    : work_(std::move(work)), thread_(StartedOrNone([this] { Run(); })) {}

ThreadBeside::~ThreadBeside() {
  stop_.request_stop();
  Wait();
}

void ThreadBeside::Run() noexcept {
  try {
    work_(stop_.get_token());
  } catch (...) {
    error_ = std::current_exception();
  }
  ran_ = true;
}

void ThreadBeside::Wait() noexcept {
  if (thread_.joinable()) {
    thread_.join();
  } else if (!ran_) {
    Run();
  }
}

void ThreadBeside::Join() {
  Wait();
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void ThreadBeside::Stop() {
  stop_.request_stop();
  Join();
}

// hardware_concurrency returns 0 when it cannot tell.
unsigned ProcessorCount() { return std::max(1u, std::thread::hardware_concurrency()); }

ThreadStarter SetThreadStarter(ThreadStarter starter) { return startThread.exchange(starter); }
