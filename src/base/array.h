// A list of pointers or of doubles with a forgiving index: a bad index or a lack of memory is reported, never fatal.

#pragma once

#include <cstdint>

#include "base/memory.h"

namespace duzevu {

// A list of pointers or of doubles that forgives: a bad index or a lack of memory is reported and changes nothing. It
// is not the language's array, and where no caller could tell the difference std::vector is the better choice.
class Array {
 public:
  // Either kind of item fits a slot, so there is nothing to switch.
  void SetDoubleMode() {}

  int32_t GetCount() const { return count_; }
  // New items are zero.
  void SetCount(int32_t count);

  void* GetElement(int32_t index) const;
  double GetDoubleElement(int32_t index) const;
  void SetElement(int32_t index, void* item);
  void SetDoubleElement(int32_t index, double item);

  void InsertItem(int32_t index, void* item);
  void InsertDoubleElement(int32_t index, double item);
  void AppendItem(void* item) { InsertItem(count_, item); }
  void AppendDoubleElement(double item) { InsertDoubleElement(count_, item); }
  void RemoveElement(int32_t index);

  // Exchanges two runs that do not overlap. When their lengths differ, the items between them shift.
  void SwapElements(int32_t a, int32_t aCount, int32_t b, int32_t bCount);

 private:
  using Slot = uint64_t;
  static constexpr int32_t kFirstStep = 16, kLargestStep = 4096;

  bool Holds(int32_t index) const { return index >= 0 && index < count_; }
  Slot Get(int32_t index) const;
  void Set(int32_t index, Slot item);
  void Insert(int32_t index, Slot item);
  bool SetCapacity(int64_t capacity);

  HeapBlock<Slot[]> items_;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  int32_t step_ = kFirstStep;  // what the next growth adds
};

}  // namespace duzevu
