#include "base/array.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "base/errors.h"

namespace duzevu {

void Array::SetCount(int32_t count) {
  if (!Verify(count >= 0, "0") || !SetCapacity(count)) return;
  if (count > count_) std::fill(items_.get() + count_, items_.get() + count, 0);
  count_ = count;
}

void* Array::GetElement(int32_t index) const { return std::bit_cast<void*>(Get(index)); }

double Array::GetDoubleElement(int32_t index) const { return std::bit_cast<double>(Get(index)); }

void Array::SetElement(int32_t index, void* item) { Set(index, std::bit_cast<Slot>(item)); }

void Array::SetDoubleElement(int32_t index, double item) { Set(index, std::bit_cast<Slot>(item)); }

void Array::InsertItem(int32_t index, void* item) { Insert(index, std::bit_cast<Slot>(item)); }

void Array::InsertDoubleElement(int32_t index, double item) { Insert(index, std::bit_cast<Slot>(item)); }

void Array::RemoveElement(int32_t index) {
  if (!Verify(Holds(index), "not (idx < 0 || idx >= lCount)")) return;
  std::shift_left(items_.get() + index, items_.get() + count_, 1);
  --count_;
  step_ = kFirstStep;
}

void Array::SwapElements(int32_t a, int32_t aCount, int32_t b, int32_t bCount) {
  if (a > b) return SwapElements(b, bCount, a, aCount);
  if (!Verify(a >= 0 && aCount >= 0 && bCount >= 0 && aCount <= b - a && bCount <= count_ - b, "0")) return;
  Slot* items = items_.get();
  Slot* first = std::rotate(items + a, items + b, items + b + bCount);
  std::rotate(first, first + aCount, items + b + bCount);
}

Array::Slot Array::Get(int32_t index) const { return Verify(Holds(index), "0") ? items_[index] : 0; }

void Array::Set(int32_t index, Slot item) {
  if (Verify(Holds(index), "0")) items_[index] = item;
}

void Array::Insert(int32_t index, Slot item) {
  if (!Verify(index >= 0 && index <= count_, "0")) return;
  if (count_ == capacity_) {
    if (!SetCapacity(int64_t{capacity_} + step_)) return;
    step_ = std::min(2 * step_, kLargestStep);
  }
  ++count_;
  std::shift_right(items_.get() + index, items_.get() + count_, 1);
  items_[index] = item;
}

bool Array::SetCapacity(int64_t capacity) {
  size_t size = std::max<int64_t>(capacity, 1) * sizeof(Slot);  // a size of 0 would free the block
  void* block = capacity <= INT32_MAX ? TryReallocate(items_.get(), size) : nullptr;
  if (!Verify(block, "not MemError()")) return false;
  static_cast<void>(items_.release());
  items_.reset(static_cast<Slot*>(block));
  capacity_ = capacity;
  return true;
}

}  // namespace duzevu
