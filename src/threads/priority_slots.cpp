/*
 * Keeps the row sorted by falling place while shares grow, shrink, drop out and return. The blocks
 * live in their threads' lists, whose nodes never move, and the row only points to them. A block
 * must therefore leave the row before it is destroyed.
 */
#include "threads/priority_slots.h"

#include <algorithm>
#include <functional>

#include "threads/thread_record.h"

namespace duzevu {

void PrioritySlots::SetCount(RuntimeThreadImp& thread, int32_t count) {
  Share& share = thread.slots;
  int32_t surplus = std::exchange(share.count_, count) - count;
  if (surplus < 0) {
    Block& block = share.blocks_.emplace_back(Block{&thread, ++frontPlace_, -surplus});
    if (share.competing_) List(block);
  }
  // Going from 5 to 1 with blocks of 2 and 3, oldest first, removes the 2 whole and leaves 1 of
  // the 3.
  while (surplus > 0) {
    Block& hindmost = share.blocks_.front();
    int32_t removed = std::min(surplus, hindmost.count);
    surplus -= removed;
    hindmost.count -= removed;
    if (hindmost.count > 0) return;
    if (share.competing_) Unlist(hindmost);
    share.blocks_.pop_front();
  }
}

void PrioritySlots::SetCompeting(RuntimeThreadImp& thread, bool competing) {
  if (std::exchange(thread.slots.competing_, competing) == competing) return;
  for (Block& block : thread.slots.blocks_) competing ? List(block) : Unlist(block);
}

RuntimeThreadImp* PrioritySlots::TakeSlotOfAwakeThread() {
  // The cursor stays put, because the sleepers passed over here keep their free slots for
  // TakeFreeSlot.
  for (Block* block : row_) {
    if (!block->thread->IsSleeping() && Use(*block)) return block->thread;
  }
  return nullptr;
}

size_t PrioritySlots::PositionOf(const Block& block) const {
  return std::ranges::lower_bound(row_, block.place, std::greater(), &Block::place) - row_.begin();
}

void PrioritySlots::List(Block& block) {
  size_t position = PositionOf(block);
  row_.insert(row_.begin() + position, &block);
  // A block listed ahead of the cursor may have free slots in this cycle, so the cursor steps back
  // to it.
  cursor_ = std::min(cursor_, position);
}

void PrioritySlots::Unlist(const Block& block) {
  size_t position = PositionOf(block);
  row_.erase(row_.begin() + position);
  if (position < cursor_) --cursor_;
}

}  // namespace duzevu
