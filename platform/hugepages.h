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
