#include "base/memory.h"

#include <utility>

#include "base/placement.h"
#include "duzevu/memory.h"

namespace duzevu {
namespace {

constexpr size_t kReserveSize = 150000;

purgableObject* sNewest = nullptr;
purgableObject* sOldest = nullptr;

int32_t GrowZone(size_t) {
  if (purgableObject::PurgeOne()) return 1;
  if (gLastStandBlock && !gInKnownMemoryAllocator) {
    std::free(std::exchange(gLastStandBlock, nullptr));
    gLostLastStand = true;
  }
  return 0;
}

template <class Allocate>
void* AllocateOrPurge(size_t size, Allocate allocate) {
  if (size == 0) size = 1;  // so that null always means failure
  void* block = allocate(size);
  while (!block && gGrowStickRD(size)) block = allocate(size);
  return block;
}

}  // namespace

DUZEVU_START_UP_CODE void InitPurger() {
  if (!gLastStandBlock) gLastStandBlock = std::malloc(kReserveSize);
}

void* TryAllocateAgain(size_t size) {
  return AllocateOrPurge(size, [](size_t bytes) { return std::malloc(bytes); });
}

void* TryAllocateZeroed(size_t size) {
  return AllocateOrPurge(size, [](size_t bytes) { return std::calloc(1, bytes); });
}

void* TryReallocate(void* block, size_t size) {
  return AllocateOrPurge(size, [block](size_t bytes) { return std::realloc(block, bytes); });
}

void purgableObject::LinkObject() {
  if (std::exchange(linked_, true)) return;
  older_ = std::exchange(sNewest, this);
  (older_ ? older_->newer_ : sOldest) = this;
}

void purgableObject::UnlinkObject() {
  if (!std::exchange(linked_, false)) return;
  (newer_ ? newer_->older_ : sNewest) = older_;
  (older_ ? older_->newer_ : sOldest) = newer_;
  newer_ = older_ = nullptr;
}

void purgableObject::MarkUsed() {
  UnlinkObject();
  LinkObject();
}

bool purgableObject::PurgeOne() {
  for (purgableObject* object = sOldest; object; object = object->newer_) {
    if (object->purge()) return true;
  }
  return false;
}

}  // namespace duzevu

void* gLastStandBlock = nullptr;
uint8_t gLostLastStand = false;
uint8_t gInKnownMemoryAllocator = false;
int32_t (*gGrowStickRD)(size_t) = duzevu::GrowZone;

void* HostAllocate(size_t size) { return std::malloc(size); }

void HostFree(void* block) { std::free(block); }
