// Memory for the instances that programs make and free by the million. Blocks of one size share 64 KB spans of one
// reserved range, and a freed block waits for the next of its size: no chunk header, no search, and the pages that a
// program once filled stay with it. Larger blocks, and all blocks under AddressSanitizer, come from malloc.
//
// Taking a freed block and giving one back are inlined where objects are made and freed: a few instructions each.

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/block_allocator.h"
#include "base/memory.h"
#include "base/sanitizers.h"

namespace duzevu {
namespace small_blocks {

// The sanitizer watches malloc's blocks, and would neither see a slot used after it was freed nor, since it does not
// scan the spans, the blocks that a pooled one points to.
constexpr bool kPooled = !kAddressSanitized;

constexpr size_t kGranule = 16, kLargest = 256;
constexpr int kSpanBits = 16;
constexpr size_t kSpanSize = size_t{1} << kSpanBits;
// Address space only: a span takes memory when its first block is used.
constexpr size_t kReservedSize = size_t{8} << 30;

struct FreeSlot {
  FreeSlot* next;
};

// The rest of the span being cut up for one size.
struct SizeClass {
  char* next = nullptr;
  char* end = nullptr;
};

// Only the library's threads make objects, and they take turns on one system thread.
constexpr size_t kSizeClasses = kLargest / kGranule + 1;
[[gnu::visibility("hidden")]] extern SizeClass gClasses[kSizeClasses];
constexpr size_t kSpanCount = kReservedSize >> kSpanBits;
// The freed blocks of each size, the last freed first, apart from the rest so that one index reaches a list; and the
// class of each span, by its index in the range. Together, so that a block freed by its span's class needs the address
// of one table only.
struct FreeLists {
  FreeSlot* freed[kSizeClasses];
  uint8_t spanClasses[kSpanCount];
};
[[gnu::visibility("hidden")]] extern FreeLists gFreeLists;
// The address of the reserved range. Until the first span is cut, and if the range could not be had, it stands so far
// up that no block lies in it: the offset of a block from it is then never below kReservedSize, and one comparison
// tells a block of a span from one of malloc.
constexpr uintptr_t kNoRange = -uintptr_t{kReservedSize};
[[gnu::visibility("hidden")]] extern uintptr_t gBase;

// The size class's next block from a new span, or from malloc once the range is used up.
void* CutNewSpan(size_t sizeClass);

}  // namespace small_blocks

// A block of that size that was freed, or null when none waits or the size is not pooled. Takes no call.
[[gnu::always_inline]] inline void* TakeFreedSmallBlock(size_t size) {
  using namespace small_blocks;
  if (!kPooled || size > kLargest) return nullptr;
  FreeSlot*& freed = gFreeLists.freed[(size + kGranule - 1) / kGranule];
  FreeSlot* slot = freed;
  if (slot) [[likely]]
    freed = slot->next;
  return slot;
}

// Null when memory runs out.
[[gnu::always_inline]] inline void* AllocateSmallBlock(size_t size) {
  using namespace small_blocks;
  if (void* block = TakeFreedSmallBlock(size)) [[likely]]
    return block;
  if (!kPooled || size > kLargest) return TryAllocate(size);
  size_t sizeClass = (size + kGranule - 1) / kGranule;
  SizeClass& blocks = gClasses[sizeClass];
  if (blocks.next != blocks.end) {
    void* block = blocks.next;
    blocks.next += sizeClass * kGranule;
    return block;
  }
  return CutNewSpan(sizeClass);
}

namespace small_blocks {
// The index of the block's span, or kSpanCount for a block of malloc, and for null.
[[gnu::always_inline]] inline size_t SpanOf(const void* block) {
  return kPooled ? (reinterpret_cast<uintptr_t>(block) - gBase) >> kSpanBits : kSpanCount;
}
}  // namespace small_blocks

// Whether a block of AllocateSmallBlock came from a span, where FreePooledBlock puts it back.
[[gnu::always_inline]] inline bool IsPooledBlock(const void* block) {
  return small_blocks::SpanOf(block) < small_blocks::kSpanCount;
}
[[gnu::always_inline]] inline void FreePooledBlock(void* block) {
  using namespace small_blocks;
  FreeSlot*& freed = gFreeLists.freed[gFreeLists.spanClasses[SpanOf(block)]];
  auto* slot = static_cast<FreeSlot*>(block);
  slot->next = freed;
  freed = slot;
}

// Takes a block of AllocateSmallBlock, or null.
[[gnu::always_inline]] inline void FreeSmallBlock(void* block) {
  if (IsPooledBlock(block)) [[likely]]
    return FreePooledBlock(block);
  std::free(block);
}

// A block of AllocateSmallBlock, out of line for code outside the library. Running out of memory is fatal. The size
// given back is not needed, and is there for BlockAllocator.
void* AllocateItemBlock(size_t size);
void FreeItemBlock(void* block, size_t size = 0);

// For containers of many small items that only the library's threads touch, such as the members of a class
// definition: an item costs a few instructions instead of a malloc call.
template <class T>
using SmallBlockAllocator = BlockAllocator<T, AllocateItemBlock, FreeItemBlock>;

}  // namespace duzevu
