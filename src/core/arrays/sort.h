// The Sort and SortWith slots of one-dimensional arrays, for every element type but Object and Structure.

#pragma once

#include "duzevu/arrays.h"

namespace duzevu {

// Ascending, in place. Up to 16 elements, equal ones keep their order.
void SortArray(RuntimeArray* array);

// Sorts the keys, and moves the elements of the further arrays, which a null pointer ends, in the same way. One of
// another shape than the keys raises OutOfBoundsException before anything has moved.
void SortArrayWith(RuntimeArray* keys, ...);

}  // namespace duzevu
