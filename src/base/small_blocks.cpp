#include "base/small_blocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "base/memory.h"

namespace duzevu {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer watches malloc's blocks, and would not see a slot used after it was freed.
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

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
constinit SizeClass sClasses[kLargest / kGranule + 1];
constinit char* sBase = nullptr;
constinit char* sUnused = nullptr;
constinit char* sLimit = nullptr;
constinit bool sTriedToReserve = false;
// The class of each span, by its index in the range.
constinit uint8_t sSpanClasses[kReservedSize >> kSpanBits];

bool Reserve() {
  sTriedToReserve = true;
  void* range =
      mmap(nullptr, kReservedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) return false;
  // Huge pages would give a small program megabytes that it never asked for.
  madvise(range, kReservedSize, MADV_NOHUGEPAGE);
  sBase = sUnused = static_cast<char*>(range);
  sLimit = sBase + kReservedSize;
  return true;
}

[[gnu::noinline]] void* CutNewSpan(size_t sizeClass) {
  if (!sTriedToReserve) Reserve();
  if (sUnused == sLimit) return TryAllocate(sizeClass * kGranule);
  SizeClass& blocks = sClasses[sizeClass];
  sSpanClasses[(sUnused - sBase) >> kSpanBits] = sizeClass;
  blocks.next = sUnused;
  blocks.end = sUnused + kSpanSize / (sizeClass * kGranule) * (sizeClass * kGranule);
  sUnused += kSpanSize;
  void* block = blocks.next;
  blocks.next += sizeClass * kGranule;
  return block;
}

}  // namespace

void* AllocateSmallBlock(size_t size) {
  if (!kPooled || size > kLargest) return TryAllocate(size);
  size_t sizeClass = (size + kGranule - 1) / kGranule;
  SizeClass& blocks = sClasses[sizeClass];
  if (FreeSlot* slot = blocks.freed) {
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

void FreeSmallBlock(void* block) {
  auto* at = static_cast<char*>(block);
  if (!kPooled || at < sBase || at >= sLimit) return std::free(block);
  SizeClass& blocks = sClasses[sSpanClasses[(at - sBase) >> kSpanBits]];
  blocks.freed = new (block) FreeSlot{blocks.freed};
}

}  // namespace duzevu
