// Memory for the instances that programs make and free by the million. Blocks of one size share 64 KB spans of one
// reserved range, and a freed block waits for the next of its size: no chunk header, no search, and the pages that a
// program once filled stay with it. Larger blocks, and all blocks under AddressSanitizer, come from malloc.
//
// Taking a freed block and giving one back are inlined where objects are made and freed: a few instructions each.

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

// The blocks of one size: those freed, and the rest of the span being cut up.
struct SizeClass {
  FreeSlot* freed = nullptr;
  char* next = nullptr;
  char* end = nullptr;
};

// Only the library's threads make objects, and they take turns on one system thread.
[[gnu::visibility("hidden")]] extern SizeClass gClasses[kLargest / kGranule + 1];
// The reserved range, empty until the first span is cut.
[[gnu::visibility("hidden")]] extern char* gBase;
[[gnu::visibility("hidden")]] extern char* gLimit;
// The class of each span, by its index in the range.
[[gnu::visibility("hidden")]] extern uint8_t gSpanClasses[kReservedSize >> kSpanBits];

// The size class's next block from a new span, or from malloc once the range is used up.
void* CutNewSpan(size_t sizeClass);

}  // namespace small_blocks

// Null when memory runs out.
[[gnu::always_inline]] inline void* AllocateSmallBlock(size_t size) {
  using namespace small_blocks;
  if (!kPooled || size > kLargest) return TryAllocate(size);
  size_t sizeClass = (size + kGranule - 1) / kGranule;
  SizeClass& blocks = gClasses[sizeClass];
  if (FreeSlot* slot = blocks.freed) [[likely]] {
    blocks.freed = slot->next;
    return slot;
  }
  if (blocks.next != blocks.end) {
    void* block = blocks.next;
    blocks.next += sizeClass * kGranule;
    return block;
  }
  return CutNewSpan(sizeClass);
}

// Takes a block of AllocateSmallBlock, or null.
[[gnu::always_inline]] inline void FreeSmallBlock(void* block) {
  using namespace small_blocks;
  auto* at = static_cast<char*>(block);
  if (!kPooled || at < gBase || at >= gLimit) [[unlikely]]
    return std::free(block);
  SizeClass& blocks = gClasses[gSpanClasses[(at - gBase) >> kSpanBits]];
  auto* slot = static_cast<FreeSlot*>(block);
  slot->next = blocks.freed;
  blocks.freed = slot;
}

}  // namespace duzevu
