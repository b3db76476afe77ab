#include <gtest/gtest.h>
#include <sched.h>

#include <latch>
#include <thread>

#include "platform/processors.h"

// A thread moved off this processor runs, and is left free to run on every
// processor the process may use: it is not pinned anywhere.
TEST(Processors, AMovedThreadRunsAndIsAllowedEveryProcessorAgain) {
  cpu_set_t process;
  ASSERT_EQ(sched_getaffinity(0, sizeof process, &process), 0);
  std::latch moved(1);
  cpu_set_t seen;
  CPU_ZERO(&seen);
  std::jthread thread([&] {
    moved.wait();
    sched_getaffinity(0, sizeof seen, &seen);
  });
  MoveOffThisProcessor(thread.native_handle());
  moved.count_down();
  thread.join();
  EXPECT_TRUE(CPU_EQUAL(&seen, &process));
}
