#include "base/small_blocks.h"

#include <sys/mman.h>

#include "base/errors.h"
#include "base/placement.h"

namespace duzevu::small_blocks {

constinit SizeClass gClasses[kSizeClasses];
DUZEVU_SPARSE_STATIC constinit FreeLists gFreeLists{};
constinit uintptr_t gBase = kNoRange;

namespace {

// The part of the range that no span has yet, up to its end.
constinit char* sUnused = nullptr;
constinit char* sLimit = nullptr;
constinit bool sTriedToReserve = false;

bool Reserve() {
  sTriedToReserve = true;
  void* range =
      mmap(nullptr, kReservedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) return false;
  // Huge pages would give a small program megabytes that it never asked for.
  madvise(range, kReservedSize, MADV_NOHUGEPAGE);
  sUnused = static_cast<char*>(range);
  sLimit = sUnused + kReservedSize;
  gBase = reinterpret_cast<uintptr_t>(range);
  return true;
}

}  // namespace

[[gnu::noinline]] void* CutNewSpan(size_t sizeClass) {
  // A block of no bytes, such as the buffer of structures that have no fields, is a granule of its own: class 0 never
  // gets a span, whose blocks would all be one address. It comes back here each time, off the usual way.
  if (sizeClass == 0) return AllocateSmallBlock(kGranule);
  if (!sTriedToReserve) Reserve();
  if (sUnused == sLimit) return TryAllocate(sizeClass * kGranule);
  SizeClass& blocks = gClasses[sizeClass];
  gFreeLists.spanClasses[(reinterpret_cast<uintptr_t>(sUnused) - gBase) >> kSpanBits] = sizeClass;
  blocks.next = sUnused;
  blocks.end = sUnused + kSpanSize / (sizeClass * kGranule) * (sizeClass * kGranule);
  sUnused += kSpanSize;
  void* block = blocks.next;
  blocks.next += sizeClass * kGranule;
  return block;
}

}  // namespace duzevu::small_blocks

namespace duzevu {

void* AllocateItemBlock(size_t size) {
  void* block = AllocateSmallBlock(size);
  Require(block, "block");
  return block;
}

void FreeItemBlock(void* block, size_t) { FreeSmallBlock(block); }

}  // namespace duzevu
