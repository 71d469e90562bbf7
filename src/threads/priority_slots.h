// Whose turn it is.
//
// Each thread holds as many slots as its priority, and all slots stand in one row, the newest in front. A turn goes to
// the first slot that is still free in this cycle, and a cycle ends when no thread that can run has one left.
//
// The row is never spelled out. Slots that were added together are one block, only the blocks of threads that can run
// are listed, and a cursor passes over those that are spent. So a turn costs the same for any number of threads and any
// priority.

#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

namespace duzevu {

struct RuntimeThreadImp;

class PrioritySlots {
  struct Block {
    RuntimeThreadImp* thread;
    uint64_t place;  // greater is further in front
    int32_t count;
    int32_t used = 0;  // in `cycle`
    uint64_t cycle = 0;
  };

 public:
  // One thread's slots.
  class Share {
    friend class PrioritySlots;
    std::list<Block> blocks_;  // oldest first
    int32_t count_ = 0;
    bool competing_ = false;
  };

  // New slots go in front, and the hindmost are the first to be taken away.
  void SetCount(RuntimeThreadImp& thread, int32_t count);
  // A thread that does not compete keeps its slots and its place, but is passed over.
  void SetCompeting(RuntimeThreadImp& thread, bool competing);

  // Uses the first free slot and returns its thread; null when the cycle is over.
  RuntimeThreadImp* TakeFreeSlot() {
    for (; cursor_ < row_.size(); ++cursor_) {
      if (Use(*row_[cursor_])) return row_[cursor_]->thread;
    }
    return nullptr;
  }

  // Frees every slot.
  void BeginCycle() {
    ++cycle_;
    cursor_ = 0;
  }

  // The same as TakeFreeSlot, passing over threads that only compete because they may wake early.
  RuntimeThreadImp* TakeSlotOfAwakeThread();

 private:
  bool Use(Block& block) const {
    if (block.cycle != cycle_) block = {block.thread, block.place, block.count, 0, cycle_};
    if (block.used >= block.count) return false;
    ++block.used;
    return true;
  }

  size_t PositionOf(const Block& block) const;
  void List(Block& block);
  void Unlist(const Block& block);

  std::vector<Block*> row_;
  size_t cursor_ = 0;  // the blocks before it are spent
  uint64_t cycle_ = 0;
  uint64_t frontPlace_ = 0;
};

}  // namespace duzevu
