// A list of plain values that keeps its first few in place, for lists that are made and dropped by the million and are
// nearly always short: those take no allocation, and a longer one moves to the heap and doubles from there.

#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace duzevu {

template <class T, size_t kInPlace>
class SmallVector {
  static_assert(std::is_trivially_copyable_v<T> && kInPlace > 0);

 public:
  SmallVector() = default;
  SmallVector(SmallVector&& other) noexcept : size_(other.size_), capacity_(other.capacity_) {
    if (other.spilled_) {
      spilled_ = std::move(other.spilled_);
      items_ = spilled_.get();
    } else {
      std::copy_n(other.inPlace_, size_, inPlace_);
    }
    other.items_ = other.inPlace_;
    other.size_ = 0;
    other.capacity_ = kInPlace;
  }
  SmallVector& operator=(SmallVector&&) = delete;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + size_; }
  const T& operator[](size_t index) const { return items_[index]; }

  void reserve(size_t capacity) {
    if (capacity > capacity_) Grow(capacity);
  }
  void push_back(T item) {
    if (size_ == capacity_) [[unlikely]]
      Grow(2 * capacity_);
    items_[size_++] = item;
  }

 private:
  [[gnu::noinline]] void Grow(size_t capacity) {
    auto items = std::make_unique_for_overwrite<T[]>(capacity);
    std::copy_n(items_, size_, items.get());
    spilled_ = std::move(items);
    items_ = spilled_.get();
    capacity_ = capacity;
  }

  T* items_ = inPlace_;
  size_t size_ = 0, capacity_ = kInPlace;
  std::unique_ptr<T[]> spilled_;
  T inPlace_[kInPlace];
};

}  // namespace duzevu
