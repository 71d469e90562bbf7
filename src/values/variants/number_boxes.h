// The library's own Integer, Long and Double boxes, told apart by their class alone. An operator on two of them needs
// neither the traits of their classes nor a conversion call, and reads them by the boxes' own rules.

#pragma once

#include <algorithm>
#include <utility>

#include "core/definitions/definition.h"
#include "values/variants/boxes.h"
#include "values/variants/variant.h"

namespace duzevu {

// In the order in which they widen, so that the common type of two is the greater.
enum class NumberBox { kNone, kInt32, kInt64, kDouble };

// Where their definitions keep their classes, which are null until made and again once gone. Until the box classes
// are registered they point at a null class, which no object has.
struct NumberBoxClasses {
  RuntimeClass* const* int32;
  RuntimeClass* const* int64;
  RuntimeClass* const* real;
};
[[gnu::visibility("hidden")]] extern NumberBoxClasses gNumberBoxClasses;

// A subclass of a box, were there one, goes the long way.
inline NumberBox NumberBoxOf(RuntimeObject* variant) {
  RuntimeClass* objectClass = variant->classPtr;
  if (objectClass == *gNumberBoxClasses.int32) return NumberBox::kInt32;
  if (objectClass == *gNumberBoxClasses.real) return NumberBox::kDouble;
  if (objectClass == *gNumberBoxClasses.int64) return NumberBox::kInt64;
  return NumberBox::kNone;
}

// Two operands that are both such boxes, with the class of each read once. `common` is kNone unless both are.
struct NumberOperands {
  NumberBox common, first, second;
};

inline NumberOperands NumberOperandsOf(RuntimeObject* a, RuntimeObject* b) {
  if (!a || !b) return {};
  NumberBox first = NumberBoxOf(a), second = NumberBoxOf(b);
  if (first == NumberBox::kNone || second == NumberBox::kNone) return {};
  return {std::max(first, second), first, second};
}

// read(box) on a box whose kind is known.
template <class Read>
[[gnu::always_inline]] inline auto ReadNumberBox(NumberBox kind, RuntimeObject* variant, Read read) {
  switch (kind) {
    case NumberBox::kInt32: return read(*static_cast<Int32Box*>(variant));
    case NumberBox::kInt64: return read(*static_cast<Int64Box*>(variant));
    default: return read(*static_cast<DoubleBox*>(variant));
  }
}

// The operands as their common type: both are Integers when that is Integer, and neither is a Double when it is Long.
[[gnu::always_inline]] inline std::pair<int32_t, int32_t> Int32Operands(RuntimeObject* a, RuntimeObject* b) {
  return {static_cast<Int32Box*>(a)->value, static_cast<Int32Box*>(b)->value};
}
[[gnu::always_inline]] inline std::pair<int64_t, int64_t> Int64Operands(const NumberOperands& kinds, RuntimeObject* a,
                                                                        RuntimeObject* b) {
  auto wide = [](NumberBox kind, RuntimeObject* box) {
    return kind == NumberBox::kInt32 ? int64_t{static_cast<Int32Box*>(box)->value} : static_cast<Int64Box*>(box)->value;
  };
  return {wide(kinds.first, a), wide(kinds.second, b)};
}
[[gnu::always_inline]] inline std::pair<double, double> DoubleOperands(const NumberOperands& kinds, RuntimeObject* a,
                                                                       RuntimeObject* b) {
  auto real = [](const auto& number) { return number.ToDouble(); };
  return {ReadNumberBox(kinds.first, a, real), ReadNumberBox(kinds.second, b, real)};
}

}  // namespace duzevu
