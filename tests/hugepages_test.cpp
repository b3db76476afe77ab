// The heap in huge pages: a block taken afterwards lies in memory marked for
// them, so touching a megabyte of it costs a fault or two rather than one for
// every 4 KiB.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/hugepages.h"

namespace {

long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

bool HugePagesOnRequest() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(setting, modes);
  return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

}  // namespace

TEST(HeapInHugePages, AMegabyteTakenAfterwardsIsTouchedInAFewFaults) {
#if defined(TALLYVANE_SANITIZED)
  GTEST_SKIP() << "the sanitizers' allocator stands in for the C library's";
#endif
  if (!HugePagesOnRequest()) GTEST_SKIP() << "this system gives no transparent huge pages";
  HeapInHugePages(32 << 20);
  const long before = PageFaults();
  std::vector<char> block(1 << 20, 'x');  // every page touched
  EXPECT_LE(PageFaults() - before, 8) << "on small pages it takes 256";
  EXPECT_EQ(block[(1 << 20) - 1], 'x');
}
