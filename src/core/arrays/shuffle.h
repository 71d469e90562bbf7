// Shuffle for every kind of array, written once because it only moves elements.

#pragma once

#include "duzevu/arrays.h"

namespace duzevu {

// The Shuffle slot of every kind of array. All elements take part, whatever the shape; n of them draw n - 1 times from
// Rnd, so its seed decides the order. Nil is left alone.
void ShuffleArray(RuntimeArray* array);

}  // namespace duzevu
