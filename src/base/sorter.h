// Sorting items that can only be compared and exchanged by index. Whatever the comparison answers, both sorts end and
// stay within the range.

#pragma once

#include <cstdint>
#include <functional>

namespace duzevu {

class sorterDelegate {
 public:
  // Whether item a comes before item b.
  virtual bool Compare(int32_t a, int32_t b) = 0;
  virtual void Swap(int32_t a, int32_t b) = 0;

 protected:
  ~sorterDelegate() = default;
};

// Sorts the items 0 to count - 1 into ascending order.
void sorter(int32_t count, sorterDelegate* delegate);

// Only passed on to the callbacks, except that 0 means no sorting at all.
using sortDirection = int32_t;

// Sorts the items first to end - 1. The comparison answers negative, 0 or positive.
void orderSorter(int32_t first, int32_t end, const std::function<int(int32_t, int32_t, sortDirection)>& compare,
                 const std::function<void(int32_t, int32_t, sortDirection)>& swap, sortDirection direction);

}  // namespace duzevu
