// An allocator for large tables: a block of 2 MiB or more starts on a huge
// page's boundary and is marked for transparent huge pages, so that a table
// of many slots is touched in 2 MiB pages rather than 4 KiB ones. That spares
// most of the page faults of filling it and most TLB misses when probing it.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

// Makes the C library's heap serve a program from transparent huge pages:
// it grows at once by `size` bytes (at most 32 MiB) of memory so marked,
// serves every thread, and keeps what is freed for reuse. On small pages
// every first touch of 4 KiB is a page fault, which on a virtual machine can
// cost 10 microseconds; a count's few megabytes of lists and report would
// spend more on faults than on counting. Blocks of 4 MiB and more are still
// mapped on their own. Call it first thing in main, before any thread
// starts. Where the C library is another, nothing changes.
void HeapInHugePages(std::size_t size);

template <typename T>
struct HugePageAllocator {
  using value_type = T;
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;

  HugePageAllocator() = default;
  template <typename U>
  HugePageAllocator(const HugePageAllocator<U>&) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kHugePage) return std::allocator<T>().allocate(n);
    const std::size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, whole);
    if (!block) throw std::bad_alloc();
    ::madvise(block, whole, MADV_HUGEPAGE);  // only a hint: without it, small pages serve
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t n) {
    if (n * sizeof(T) < kHugePage) return std::allocator<T>().deallocate(block, n);
    std::free(block);
  }

  template <typename U>
  bool operator==(const HugePageAllocator<U>&) const {
    return true;
  }
};
