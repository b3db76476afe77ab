#include "platform/hugepages.h"

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr std::size_t kOwnMapping = std::size_t{4} << 20;

char* HugePageBoundaryAfter(char* p) {
  return reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1));
}

char* HugePageBoundaryBefore(char* p) {
  return reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(p) & ~(kHugePage - 1));
}

}  // namespace

void HeapInHugePages(std::size_t size) {
#if defined(__GLIBC__)
  // One heap for every thread, and what is freed kept in it for the next
  // blocks rather than given back.
  if (mallopt(M_ARENA_MAX, 1) != 1 || mallopt(M_MMAP_THRESHOLD, static_cast<int>(size)) != 1) return;
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * size));
  // A block just below the size the heap serves is cut from the start of
  // its free end, which grows for it: that stretch is marked, then freed
  // for the blocks to come.
  const std::size_t probe = size - kHugePage;
  bool marked = false;
  std::size_t lead = 0;
  if (auto* const block = static_cast<char*>(std::malloc(probe))) {
    char* const first = HugePageBoundaryAfter(block);
    char* const last = HugePageBoundaryBefore(block + probe);
    marked = last > first && ::madvise(first, static_cast<std::size_t>(last - first), MADV_HUGEPAGE) == 0;
    lead = static_cast<std::size_t>(first - block);
    std::free(block);
  }
  // Blocks of kOwnMapping and more are mapped on their own again, as they
  // were, and given back when freed: kept in the heap, those of a count of
  // millions of words would leave it in pieces, and its peak higher.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMapping));
  if (!marked) return;
  // The way up to the first boundary is taken by a block never touched, so
  // that the next blocks start on a huge page. It is kept to the end
  // (volatile, or the compiler drops an allocation nothing reads).
  static void* volatile before = nullptr;
  before = std::malloc(lead);
  static_cast<void>(before);
#else
  static_cast<void>(size);
#endif
}
