// The library's own growable array, with a growth step and a forgiving index: a bad index is reported, never fatal.

#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "base/errors.h"

namespace duzevu {

// A growable array that forgives: a bad index is reported and yields a scratch element, and writing beyond the count
// extends the count. Where no caller could tell the difference, std::vector is the better choice.
template <class T>
class SimpleVector {
 public:
  SimpleVector() = default;
  // Grows by `growBy` elements at a time instead of doubling.
  explicit SimpleVector(uint32_t growBy) : mGrowBy(growBy) {}

  uint32_t Count() const { return mQtyItems; }
  uint32_t Capacity() const { return mBufItems; }
  T* begin() const { return mItems.get(); }
  T* end() const { return begin() + mQtyItems; }

  T& operator[](uint32_t index) {
    if (!Verify(index < mBufItems, "0")) return Scratch();
    mQtyItems = std::max(mQtyItems, index + 1);
    return mItems[index];
  }
  const T& operator[](uint32_t index) const { return Verify(index < mBufItems, "0") ? mItems[index] : Scratch(); }

  T& Last() { return Verify(mQtyItems > 0, "mQtyItems <= mBufItems and mQtyItems > 0") ? end()[-1] : Scratch(); }
  T Pop() { return Verify(mQtyItems > 0, "0") ? std::exchange(mItems[--mQtyItems], T()) : T(); }

  void Append(T item) {
    if (mQtyItems == mBufItems) SetCapacity(mBufItems + std::max(mGrowBy ? mGrowBy : mBufItems, kLeastGrowth));
    mItems[mQtyItems++] = std::move(item);
  }

  // Closes the gap, and gives memory back when much of it is idle.
  void Remove(uint32_t index) {
    if (!Verify(index < mQtyItems, "0")) return;
    std::rotate(begin() + index, begin() + index + 1, end());
    Pop();
    uint32_t step = mGrowBy ? mGrowBy : kLeastGrowth;
    if (mBufItems - mQtyItems > 2 * (mGrowBy ? mGrowBy : mQtyItems)) SetCapacity(step * (mQtyItems / step + 1));
  }

  // Cuts the count when it is greater.
  void SetCapacity(uint32_t capacity) {
    if (capacity == mBufItems) return;
    auto items = capacity ? std::make_unique<T[]>(capacity) : nullptr;
    mQtyItems = std::min(mQtyItems, capacity);
    std::move(begin(), end(), items.get());
    mBufItems = capacity;
    mItems = std::move(items);
  }

  void Clear() { SetCapacity(0); }

 private:
  static constexpr uint32_t kLeastGrowth = 16;

  static T& Scratch() {
    static T scratch;
    return scratch = T();
  }

  uint32_t mGrowBy = 0;
  std::unique_ptr<T[]> mItems;
  uint32_t mQtyItems = 0;
  uint32_t mBufItems = 0;
};

}  // namespace duzevu
