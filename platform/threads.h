// Threads for a count's work. Every thread started is joined, an exception
// thrown on one comes out on the thread that started it, and work whose
// thread cannot be had (too many threads, too little address space for
// another stack) runs on the calling thread instead: a count gives the same
// result on one thread as on many, only later.
#pragma once

#include <exception>
#include <functional>
#include <stop_token>
#include <thread>

// Runs task(0), ..., task(count - 1) at once: task(0) on the calling thread,
// each other on a thread of its own, moved off the caller's processor; those
// that get no thread run on the calling thread after task(0). Returns once
// every task has ended, each having run once; then throws the first
// exception a task threw.
void RunInParallel(unsigned count, const std::function<void(unsigned)>& task);

// Work that runs beside the calling thread until it is told to stop, or to
// its end. Where no thread can be started for it, it runs when joined (told
// to stop already, when it was). Always joined, at the latest when destroyed.
class ThreadBeside {
 public:
  explicit ThreadBeside(std::function<void(std::stop_token)> work);
  ~ThreadBeside();  // tells it to stop and joins it, dropping what it threw
  ThreadBeside(const ThreadBeside&) = delete;
  ThreadBeside& operator=(const ThreadBeside&) = delete;

  // Waits for the work to end; throws what it threw.
  void Join();
  // Tells the work to stop, then joins it.
  void Stop();

 private:
  void Run() noexcept;
  // Joins the thread, or runs the work here when it had none.
  void Wait() noexcept;

  std::function<void(std::stop_token)> work_;
  std::stop_source stop_;
  std::exception_ptr error_;
  bool ran_ = false;
  std::jthread thread_;  // none when it could not be started
};

// The processors there are to run threads on, at least 1.
unsigned ProcessorCount();

// How a thread is started: std::jthread's own way unless a test puts in
// one that fails, as starting does where no more threads can be had.
using ThreadStarter = std::jthread (*)(std::function<void()> work);
// Puts in `starter`; returns the one in use before.
ThreadStarter SetThreadStarter(ThreadStarter starter);
