// The library's own Integer, Long and Double boxes, told apart by their class alone. An operator on two of them needs
// neither the traits of their classes nor a conversion call, and reads them by the boxes' own rules.

#pragma once

#include <algorithm>

#include "core/definitions/definition.h"
#include "values/variants/boxes.h"
#include "values/variants/variant.h"

namespace duzevu {

// In the order in which they widen, so that the common type of two is the greater.
enum class NumberBox { kNone, kInt32, kInt64, kDouble };

// Their definitions, whose classes are null until made and again once gone.
struct NumberBoxDefinitions {
  ObjectDefinition* int32 = VariantInt32Class();
  ObjectDefinition* int64 = VariantInt64Class();
  ObjectDefinition* real = VariantDoubleClass();
};

// A subclass of a box, were there one, goes the long way.
inline NumberBox NumberBoxOf(RuntimeObject* variant) {
  static const NumberBoxDefinitions boxes;
  RuntimeClass* objectClass = variant->classPtr;
  if (objectClass == boxes.int32->runtimeClass) return NumberBox::kInt32;
  if (objectClass == boxes.real->runtimeClass) return NumberBox::kDouble;
  if (objectClass == boxes.int64->runtimeClass) return NumberBox::kInt64;
  return NumberBox::kNone;
}

// kNone unless both are such boxes.
inline NumberBox CommonNumberBox(RuntimeObject* a, RuntimeObject* b) {
  if (!a || !b) return NumberBox::kNone;
  NumberBox first = NumberBoxOf(a), second = NumberBoxOf(b);
  return first == NumberBox::kNone || second == NumberBox::kNone ? NumberBox::kNone : std::max(first, second);
}

// read(box) on the box as its own class. Inlined, so that an operator reads its operands without a call.
template <class Read>
[[gnu::always_inline]] inline auto ReadNumberBox(RuntimeObject* variant, Read read) {
  switch (NumberBoxOf(variant)) {
    case NumberBox::kInt32: return read(*static_cast<Int32Box*>(variant));
    case NumberBox::kInt64: return read(*static_cast<Int64Box*>(variant));
    default: return read(*static_cast<DoubleBox*>(variant));
  }
}

inline int32_t Int32OfBox(RuntimeObject* box) {
  return ReadNumberBox(box, [](const auto& number) { return number.ToInt32(); });
}
inline int64_t Int64OfBox(RuntimeObject* box) {
  return ReadNumberBox(box, [](const auto& number) { return number.ToInt64(); });
}
inline double DoubleOfBox(RuntimeObject* box) {
  return ReadNumberBox(box, [](const auto& number) { return number.ToDouble(); });
}

}  // namespace duzevu
