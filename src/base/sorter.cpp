/*
 * Both sorts run one quicksort loop that knows items only by index: a partition step settles one
 * pivot, and the parts on either side are split again until they are too small. sorter partitions
 * through the delegate and leaves short ranges to a selection sort, while orderSorter splits down
 * to single items. Each split leaves its pivot out of both parts, so the work ends even when the
 * comparison contradicts itself.
 */
#include "base/sorter.h"

#include <numeric>
#include <vector>

#include "base/errors.h"

namespace duzevu {
namespace {

// Half-open: `end` is one past the last item.
struct Range {
  int32_t first, end;

  int32_t Size() const { return end - first; }
};

// Splits ranges around the pivot that partition(range) puts in its place, until finish(range) can sort them.
template <class Partition, class Finish>
void QuickSort(Range whole, int32_t smallestToSplit, Partition partition, Finish finish) {
  for (std::vector<Range> pending = {whole}; !pending.empty();) {
    Range range = pending.back();
    pending.pop_back();
    // The right part waits on the stack while the left one is split further. An empty or negative
    // range is never split.
    while (range.Size() >= smallestToSplit) {
      int32_t pivot = partition(range);
      pending.push_back({pivot + 1, range.end});
      range.end = pivot;
    }
    finish(range);
  }
}

int32_t PartitionAroundMiddle(Range range, sorterDelegate& items) {
  items.Swap(range.first, std::midpoint(range.first, range.end - 1));
  int32_t lastSmaller = range.first;
  for (int32_t i = range.first + 1; i < range.end; ++i) {
    // The items from first + 1 to lastSmaller come before the pivot, which waits at `first`.
    if (items.Compare(i, range.first) && ++lastSmaller < i) items.Swap(i, lastSmaller);
  }
  if (lastSmaller != range.first) items.Swap(range.first, lastSmaller);
  return lastSmaller;
}

void SelectionSort(Range range, sorterDelegate& items) {
  for (; range.Size() > 1; --range.end) {
    int32_t greatest = range.first;
    for (int32_t i = range.first + 1; i < range.end; ++i) {
      if (items.Compare(greatest, i)) greatest = i;
    }
    // This may exchange an item with itself, so a delegate's Swap has to accept equal indices.
    items.Swap(greatest, range.end - 1);
  }
}

// A misplaced item without a partner on the other side travels by exchanges of neighbours, so that the items it passes
// keep their order.
template <class Compare, class Swap>
int32_t PartitionByShifting(Range range, Compare compare, Swap swap) {
  int32_t pivot = std::midpoint(range.first, range.end);
  for (int32_t low = range.first, high = pivot + 1;;) {
    while (low < pivot && compare(low, pivot) <= 0) ++low;
    while (high < range.end && compare(high, pivot) >= 0) ++high;
    if (low < pivot && high < range.end) {
      swap(low++, high++);
    } else if (low < pivot) {
      // The item goes to the end, and `low` stays, as the next item has moved into its place. With
      // 3 1 2 the pivot is the 1; the 3 travels right, giving 1 2 3 and pivot 0.
      for (int32_t i = low; i + 1 < range.end; ++i) swap(i, i + 1);
      --pivot;
    } else if (high < range.end) {
      for (int32_t i = high++; i > pivot; --i) swap(i, i - 1);
      // Everything left of the pivot has been checked by now, the item just moved included.
      low = ++pivot;
    } else {
      return pivot;
    }
  }
}

}  // namespace

void sorter(int32_t count, sorterDelegate* delegate) {
  constexpr int32_t kSmallestToSplit = 6;
  if (!Verify(delegate, "delegate")) return;
  QuickSort(
      {0, count}, kSmallestToSplit, [&](Range range) { return PartitionAroundMiddle(range, *delegate); },
      [&](Range range) { SelectionSort(range, *delegate); });
}

void orderSorter(int32_t first, int32_t end, const std::function<int(int32_t, int32_t, sortDirection)>& compare,
                 const std::function<void(int32_t, int32_t, sortDirection)>& swap, sortDirection direction) {
  if (direction == 0) return;
  auto compareAt = [&](int32_t a, int32_t b) { return compare(a, b, direction); };
  auto swapAt = [&](int32_t a, int32_t b) { swap(a, b, direction); };
  QuickSort(
      {first, end}, 2, [&](Range range) { return PartitionByShifting(range, compareAt, swapAt); }, [](Range) {});
}

}  // namespace duzevu
