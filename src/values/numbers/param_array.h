// Folding a ParamArray argument, for the global functions such as Max and Min that take any number of values.

#pragma once

#include "core/arrays/arrays.h"

namespace duzevu {

// Combines `result` with each element of a ParamArray in turn. Nil has no elements.
template <class T, class Combine>
T FoldParamArray(T result, RuntimeArray* more, Combine combine) {
  int32_t count = more ? ElementCount(more) : 0;
  for (int32_t i = 0; i < count; ++i) result = combine(GetElement<T>(more, i), result);
  return result;
}

}  // namespace duzevu
