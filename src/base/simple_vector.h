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
  explicit SimpleVector(uint32_t growBy) : growBy_(growBy) {}

  uint32_t Count() const { return qtyItems_; }
  uint32_t Capacity() const { return bufItems_; }
  T* begin() const { return items_.get(); }
  T* end() const { return begin() + qtyItems_; }

  T& operator[](uint32_t index) {
    if (!Verify(index < bufItems_, "0")) return Scratch();
    qtyItems_ = std::max(qtyItems_, index + 1);
    return items_[index];
  }
  const T& operator[](uint32_t index) const { return Verify(index < bufItems_, "0") ? items_[index] : Scratch(); }

  T& Last() { return Verify(qtyItems_ > 0, "mQtyItems <= mBufItems and mQtyItems > 0") ? end()[-1] : Scratch(); }
  T Pop() { return Verify(qtyItems_ > 0, "0") ? std::exchange(items_[--qtyItems_], T()) : T(); }

  void Append(T item) {
    if (qtyItems_ == bufItems_) SetCapacity(bufItems_ + std::max(growBy_ ? growBy_ : bufItems_, kLeastGrowth));
    items_[qtyItems_++] = std::move(item);
  }

  // Closes the gap, and gives memory back when much of it is idle.
  void Remove(uint32_t index) {
    if (!Verify(index < qtyItems_, "0")) return;
    std::rotate(begin() + index, begin() + index + 1, end());
    Pop();
    uint32_t step = growBy_ ? growBy_ : kLeastGrowth;
    if (bufItems_ - qtyItems_ > 2 * (growBy_ ? growBy_ : qtyItems_)) SetCapacity(step * (qtyItems_ / step + 1));
  }

  // Cuts the count when it is greater.
  void SetCapacity(uint32_t capacity) {
    if (capacity == bufItems_) return;
    auto items = capacity ? std::make_unique<T[]>(capacity) : nullptr;
    qtyItems_ = std::min(qtyItems_, capacity);
    std::move(begin(), end(), items.get());
    bufItems_ = capacity;
    items_ = std::move(items);
  }

  void Clear() { SetCapacity(0); }

 private:
  static constexpr uint32_t kLeastGrowth = 16;

  static T& Scratch() {
    static T scratch;
    return scratch = T();
  }

  uint32_t growBy_ = 0;
  std::unique_ptr<T[]> items_;
  uint32_t qtyItems_ = 0;
  uint32_t bufItems_ = 0;
};

}  // namespace duzevu
