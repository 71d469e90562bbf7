// Between a function and the untyped RuntimeCode that tables hold.

#pragma once

#include <type_traits>

#include "duzevu/api.h"

namespace duzevu {

template <class Prototype>
RuntimeCode AsCode(Prototype* function) {
  static_assert(std::is_function_v<Prototype>);
  return reinterpret_cast<RuntimeCode>(function);
}

// CodeAs<double(RuntimeObject*, intptr_t)>(getter)(object, argument). The prototype must be the true one.
template <class Prototype>
Prototype* CodeAs(RuntimeCode code) {
  return reinterpret_cast<Prototype*>(code);
}

}  // namespace duzevu
