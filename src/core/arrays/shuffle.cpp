/*
 * Shuffles in place by swapping raw memory, with the unit picked by element size alone, so
 * references change places without being counted or released.
 */
#include "core/arrays/shuffle.h"

#include <algorithm>

#include "core/arrays/storage.h"
#include "duzevu/random.h"

namespace duzevu {
namespace {

// Fisher-Yates from the top down, on elements of `width` units.
template <class Unit>
void Shuffle(const ArrayStorage& storage, size_t width = 1) {
  auto* units = reinterpret_cast<Unit*>(storage.Data());
  for (size_t count = storage.Count(); count > 1; --count) {
    Unit* last = units + (count - 1) * width;
    // While rnd() stays below 1, the index stays below count: with count 5, a draw of 0.5 gives
    // 2.5, cut to 2.
    Unit* chosen = units + static_cast<size_t>(count * rnd()) * width;
    if (chosen != last) std::swap_ranges(last, last + width, chosen);
  }
}

}  // namespace

void ShuffleArray(RuntimeArray* array) {
  if (!array) return;
  ArrayStorage storage(array);
  switch (storage.ElementSize()) {
    case sizeof(uint16_t): return Shuffle<uint16_t>(storage);
    case sizeof(uint32_t): return Shuffle<uint32_t>(storage);
    case sizeof(uint64_t): return Shuffle<uint64_t>(storage);
    default: return Shuffle<char>(storage, storage.ElementSize());
  }
}

}  // namespace duzevu
