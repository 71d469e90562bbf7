// Programs can see where equal keys end up, so the steps of Quicksort below are part of the language: do not tune them.
// Only where no order of ties shows, or where those steps would take quadratic time, does another method take over.

#include "core/arrays/sort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <concepts>
#include <cstdarg>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/arrays/storage.h"
#include "core/exceptions/exception_classes.h"
#include "duzevu/exceptions.h"
#include "duzevu/string_functions.h"

namespace duzevu {
namespace {

// NaN is neither above nor below anything.
template <class T>
auto Order(T a, T b) {
  return a <=> b;
}

int32_t Order(stringStorage* a, stringStorage* b) { return RuntimeStringCompare(a, b); }

// A key, and the index at which it stood.
template <class T>
struct Row {
  T key;
  uint32_t origin;
};

template <class T>
auto Order(const Row<T>& a, const Row<T>& b) {
  return Order(a.key, b.key);
}

// Texts lie all over the heap, and waiting for one takes longer than comparing it.
template <class T>
void Prefetch(const T& item) {
  if constexpr (std::is_same_v<T, stringStorage*>) {
    if (!item) return;
    __builtin_prefetch(item);
    __builtin_prefetch(item + 1);
  } else if constexpr (std::is_class_v<T>) {
    Prefetch(item.key);
  }
}

template <class T>
void InsertionSort(std::span<T> items) {
  for (size_t next = 1; next < items.size(); ++next) {
    T item = items[next];
    size_t place = next;
    for (; place > 0 && Order(items[place - 1], item) > 0; --place) items[place] = items[place - 1];
    items[place] = item;
  }
}

template <class T>
T MedianOfThree(std::span<T> items) {
  T smaller = items.front(), greater = items[(items.size() - 1) / 2];
  if (Order(smaller, greater) > 0) std::swap(smaller, greater);
  T other = Order(smaller, items.back()) > 0 ? smaller : items.back();
  return Order(greater, other) > 0 ? other : greater;
}

// Returns the items below the pivot and those above it. The rest lie between, in their final places.
template <class T>
std::pair<std::span<T>, std::span<T>> Partition(std::span<T> items) {
  constexpr size_t kLookAhead = 8;
  const T pivot = MedianOfThree(items);
  size_t below = 0, begin = 0, end = items.size();
  while (begin < end) {
    if (end - begin > kLookAhead) {
      Prefetch(items[begin + kLookAhead]);
      Prefetch(items[end - kLookAhead]);
    }
    auto order = Order(items[end - 1], pivot);
    if (order > 0) {
      --end;
      continue;
    }
    std::swap(items[begin], items[end - 1]);
    if (order < 0) std::swap(items[below++], items[begin]);
    ++begin;
  }
  return {items.first(below), items.subspan(end)};
}

template <class T>
void Quicksort(std::span<T> all) {
  constexpr size_t kMostForInsertion = 16;
  constexpr size_t kLeastForMerging = 256;  // fewer are quick enough at their worst, and keep their order of ties
  struct Segment {
    std::span<T> items;
    size_t depthLeft;
  };
  std::vector<Segment> waiting = {{all, 2 * std::bit_width(all.size())}};
  while (!waiting.empty()) {
    auto [items, depthLeft] = waiting.back();
    waiting.pop_back();
    if (items.size() <= kMostForInsertion) {
      InsertionSort(items);
    } else if (depthLeft == 0 && items.size() >= kLeastForMerging) {
      std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return Order(a, b) < 0; });
    } else {
      auto [below, above] = Partition(items);
      depthLeft -= depthLeft > 0;
      waiting.push_back({above, depthLeft});
      waiting.push_back({below, depthLeft});
    }
  }
}

// Integers show no order of ties, so any method may sort them.

// Input that is already in a few rising or falling runs, ascending or rising then falling, merges in linear time.
// Returns false, having moved nothing, for input of more runs.
template <std::integral T>
bool MergeFewRuns(std::span<T> items) {
  constexpr size_t kMostRuns = 4;
  struct Run {
    size_t end;
    bool falling;
  };
  std::array<Run, kMostRuns> runs;
  size_t count = 0;
  for (size_t begin = 0; begin < items.size(); begin = runs[count++].end) {
    if (count == kMostRuns) return false;
    size_t end = begin + 1;
    bool falling = end < items.size() && items[end] < items[begin];
    while (end < items.size() && (falling ? items[end] <= items[end - 1] : items[end - 1] <= items[end])) ++end;
    runs[count] = {end, falling};
  }
  size_t begin = 0;
  for (size_t i = 0; i < count; begin = runs[i++].end) {
    if (runs[i].falling) std::reverse(items.begin() + begin, items.begin() + runs[i].end);
    if (i > 0) std::inplace_merge(items.begin(), items.begin() + begin, items.begin() + runs[i].end);
  }
  return true;
}

// Other input of many elements goes by its digits of 8 bits, the lowest first, in one pass for each digit in which the
// elements differ. The passes need room for a second copy and for the counts, which a thread's small stack could not
// spare; without it, the elements are sorted in place.
template <std::integral T>
void SortIntegers(std::span<T> items) {
  constexpr size_t kLeastForRadix = 1024;
  if (MergeFewRuns(items)) return;
  using Key = std::make_unsigned_t<T>;
  constexpr Key kSignBit = std::is_signed_v<T> ? Key(1) << (8 * sizeof(T) - 1) : 0;
  auto digit = [](T item, size_t place) -> uint8_t { return (static_cast<Key>(item) ^ kSignBit) >> 8 * place; };
  using Counts = std::array<std::array<size_t, 256>, sizeof(T)>;
  bool many = items.size() >= kLeastForRadix;
  std::unique_ptr<T[]> buffer(many ? new (std::nothrow) T[items.size()] : nullptr);
  std::unique_ptr<Counts> held(buffer ? new (std::nothrow) Counts() : nullptr);
  if (!held) return std::sort(items.begin(), items.end());

  Counts& counts = *held;
  for (T item : items) {
    for (size_t place = 0; place < sizeof(T); ++place) ++counts[place][digit(item, place)];
  }
  std::span<T> from = items, to(buffer.get(), items.size());
  for (size_t place = 0; place < sizeof(T); ++place) {
    auto& starts = counts[place];
    if (starts[digit(items[0], place)] == items.size()) continue;
    size_t start = 0;
    for (size_t& count : starts) start += std::exchange(count, start);
    for (T item : from) to[starts[digit(item, place)]++] = item;
    std::swap(from, to);
  }
  if (from.data() != items.data()) std::ranges::copy(from, items.begin());
}

// Calls use(elements) with a span of the type by which the array's elements are ordered.
template <class Use>
void WithElements(RuntimeArray* array, Use use) {
  size_t count = ArrayStorage(array).Count();
  auto as = [&]<class T>(T) { use(std::span(static_cast<T*>(array->data), count)); };
  switch (array->ops->ElementType(array)) {
    case kArrayBoolean:
    case kArrayInt8: return as(int8_t());
    case kArrayUInt8: return as(uint8_t());
    case kArrayInt16: return as(int16_t());
    case kArrayUInt16: return as(uint16_t());
    case kArrayColor:
    case kArrayInteger: return as(int32_t());
    case kArrayUInt32: return as(uint32_t());
    case kArrayCurrency:
    case kArrayInt64: return as(int64_t());
    case kArrayUInt64: return as(uint64_t());
    case kArrayPtr: return as(intptr_t());
    case kArraySingle: return as(float());
    case kArrayDouble: return as(double());
    case kArrayString: return as(static_cast<stringStorage*>(nullptr));
    case kArrayObject:
    case kArrayStructure: return;
  }
}

// Sorts the keys, and returns the index from which each came. What it allocates, it allocates before a key moves.
template <class T>
std::vector<uint32_t> SortKeys(std::span<T> keys) {
  std::vector<Row<T>> rows(keys.size());
  std::vector<uint32_t> origins(rows.size());
  for (uint32_t i = 0; i < rows.size(); ++i) rows[i] = {keys[i], i};
  Quicksort(std::span(rows));
  for (uint32_t i = 0; i < rows.size(); ++i) {
    keys[i] = rows[i].key;
    origins[i] = rows[i].origin;
  }
  return origins;
}

// The new element i is the old element origins[i]. It goes cycle by cycle, and so needs no second buffer: only a flag
// for each element and room for one, which the caller provides.
void ArrayPermute(char* data, size_t width, std::span<const uint32_t> origins, std::vector<bool>& placed, char* aside) {
  std::fill(placed.begin(), placed.end(), false);
  for (size_t start = 0; start < origins.size(); ++start) {
    if (placed[start] || origins[start] == start) continue;
    std::copy_n(data + start * width, width, aside);
    size_t place = start;
    for (; origins[place] != start; place = origins[place]) {
      std::copy_n(data + origins[place] * width, width, data + place * width);
      placed[origins[place]] = true;
    }
    std::copy_n(aside, width, data + place * width);
  }
}

bool HasShape(RuntimeArray* array, int32_t upperBound) {
  return array->ops->UBound(array, -1) == 1 && array->ops->UBound(array, 1) == upperBound;
}

}  // namespace

void SortArray(RuntimeArray* array) {
  if (!array) return;
  WithMemory([&] {
    WithElements(array, []<class T>(std::span<T> elements) {
      if constexpr (std::is_integral_v<T>) {
        SortIntegers(elements);
      } else {
        Quicksort(elements);
      }
    });
  });
}

void SortArrayWith(RuntimeArray* keys, ...) {
  if (!keys) return;
  int32_t upperBound = keys->ops->UBound(keys, 1);
  if (upperBound < 0 && keys->ops->ElementType(keys) == kArrayString) return;  // whatever the other arrays hold

  std::vector<RuntimeArray*> others;
  va_list arguments;
  va_start(arguments, keys);
  while (auto* other = va_arg(arguments, RuntimeArray*)) others.push_back(other);
  va_end(arguments);
  if (!std::ranges::all_of(others, [&](RuntimeArray* other) { return HasShape(other, upperBound); })) {
    return RaiseOutOfBoundsException();
  }

  // Everything is allocated before the keys move, so that the rows move together or not at all.
  std::vector<ArrayStorage> followers;
  std::vector<uint32_t> origins;
  std::vector<bool> placed;
  std::vector<char> aside;
  bool sorted = false;
  WithMemory([&] {
    // A buffer may be named twice, also through a cast wrapper, and must move only once.
    std::vector<void*> moved = {keys->data};
    for (RuntimeArray* other : others) {
      ArrayStorage storage(other);
      if (std::ranges::count(moved, storage.Data())) continue;
      moved.push_back(storage.Data());
      followers.push_back(storage);
      aside.resize(std::max(aside.size(), storage.ElementSize()));
    }
    placed.resize(upperBound + 1);
    WithElements(keys, [&](auto elements) { origins = SortKeys(elements); });
    sorted = true;
  });
  if (!sorted) return;
  for (const ArrayStorage& storage : followers) {
    ArrayPermute(storage.Data(), storage.ElementSize(), origins, placed, aside.data());
  }
}

}  // namespace duzevu
