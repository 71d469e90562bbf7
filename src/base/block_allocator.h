// An allocator for standard containers whose memory comes from a pair of functions, with no state of its own: every
// allocator of one pair can free what another gave.

#pragma once

#include <cstddef>

namespace duzevu {

template <class T, void* (*take)(size_t bytes), void (*give)(void* block, size_t bytes)>
struct BlockAllocator {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = BlockAllocator<U, take, give>;
  };

  BlockAllocator() = default;
  template <class U>
  BlockAllocator(const BlockAllocator<U, take, give>&) {}

  T* allocate(size_t count) { return static_cast<T*>(take(count * sizeof(T))); }
  void deallocate(T* block, size_t count) { give(block, count * sizeof(T)); }

  friend bool operator==(BlockAllocator, BlockAllocator) { return true; }
};

}  // namespace duzevu
