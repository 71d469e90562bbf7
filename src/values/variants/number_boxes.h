// The library's own Integer, Long and Double boxes, told apart by their class alone. An operator on two of them needs
// neither the traits of their classes nor a conversion call, and reads them by the boxes' own rules.

#pragma once

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/definitions/definition.h"
#include "core/objects/objects.h"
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

// A subclass of a box, were there one, goes the long way. Every object has a class, so a box class that one matches is
// there, and the result of the same class needs no test for it.
inline NumberBox NumberBoxOf(RuntimeObject* variant) {
  RuntimeClass* objectClass = variant->classPtr;
  if (!objectClass) __builtin_unreachable();
  if (objectClass == *gNumberBoxClasses.int32) return NumberBox::kInt32;
  if (objectClass == *gNumberBoxClasses.real) return NumberBox::kDouble;
  if (objectClass == *gNumberBoxClasses.int64) return NumberBox::kInt64;
  return NumberBox::kNone;
}

// Two operands that are both such boxes, with the class of each read once. `common` is kNone unless both are;
// `commonClass` is then the class of an operand of the common kind, which a result of that kind takes.
struct NumberOperands {
  NumberBox common, first, second;
  RuntimeClass* commonClass;
};

inline NumberOperands NumberOperandsOf(RuntimeObject* a, RuntimeObject* b) {
  if (!a || !b) return {};
  // Operands of one class, the usual case, need the class of one only.
  if (a->classPtr == b->classPtr) {
    NumberBox kind = NumberBoxOf(a);
    return {kind, kind, kind, a->classPtr};
  }
  NumberBox first = NumberBoxOf(a), second = NumberBoxOf(b);
  if (first == NumberBox::kNone || second == NumberBox::kNone) return {};
  NumberBox common = std::max(first, second);
  return {common, first, second, (first == common ? a : b)->classPtr};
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

// The header's place in a new box is filled; the rest is zeroed and takes the value. A 4-byte value, in a box that
// holds nothing else, and its padding are one word, written in one store.
template <class Instance, class Value>
[[gnu::always_inline]] inline Instance* FillBox(RuntimeObject* object, Value value) {
  using T = decltype(Instance::value);
  auto* box = static_cast<Instance*>(object);
  if constexpr (sizeof(Instance) == sizeof(Box<T>) && sizeof(Instance) - sizeof(RuntimeObject) == sizeof(uint64_t) &&
                sizeof(T) == sizeof(uint32_t) && std::endian::native == std::endian::little) {
    uint64_t word = std::bit_cast<uint32_t>(static_cast<T>(value));
    std::memcpy(object + 1, &word, sizeof word);
  } else {
    std::memset(object + 1, 0, sizeof(Instance) - sizeof(RuntimeObject));
    box->value = std::move(value);
  }
  return box;
}

// A box of a class that IsBareClass accepts for it, holding the value, or null after raising when memory runs out.
template <class Instance, class Value>
[[gnu::always_inline]] inline Instance* NewBareBox(RuntimeClass* boxClass, Value value) {
  RuntimeObject* object = NewBareInstance(boxClass);
  if (!object) [[unlikely]]
    return nullptr;
  return FillBox<Instance>(object, value);
}

template <class Instance>
constexpr bool kIsNumberBox =
    std::is_same_v<Instance, Int32Box> || std::is_same_v<Instance, Int64Box> || std::is_same_v<Instance, DoubleBox>;

// Where the class of the number boxes whose records are `Instance` is kept.
template <class Instance>
requires kIsNumberBox<Instance> RuntimeClass* const* NumberBoxClassOf() {
  if constexpr (std::is_same_v<Instance, Int32Box>) return gNumberBoxClasses.int32;
  if constexpr (std::is_same_v<Instance, Int64Box>) return gNumberBoxClasses.int64;
  if constexpr (std::is_same_v<Instance, DoubleBox>) return gNumberBoxClasses.real;
}

// What Int32ToVariant and its siblings make, where that takes no call: the box class is registered and runs nothing,
// and a freed block waits. Else null, with nothing done. Code that tries this first
// and makes the box in full only after it, out of line, keeps a usual path that needs no frame. `like`, where given,
// is the class of a box of the same kind, which is then there without a test.
template <class Instance, class Value>
[[gnu::always_inline]] inline RuntimeObject* NewNumberBoxWithoutCalls(Value value, RuntimeClass* like = nullptr) {
  RuntimeObject* object = like ? NewBareInstanceWithoutCalls(*like, sizeof(Instance))
                               : NewBareInstanceWithoutCalls(*NumberBoxClassOf<Instance>(), sizeof(Instance));
  if (!object) [[unlikely]]
    return nullptr;
  return FillBox<Instance>(object, value);
}

// What Int32ToVariant and its siblings make, made inline where an operator computes it. A class with more to run, or
// none made yet, goes through `boxing`.
template <class Instance, class Value>
[[gnu::always_inline]] inline RuntimeObject* NewNumberBox(Value value, RuntimeObject* (*boxing)(Value)) {
  if (RuntimeClass* objectClass = *NumberBoxClassOf<Instance>(); IsBareClass(objectClass, sizeof(Instance))) [[likely]]
    return NewBareBox<Instance>(objectClass, value);
  return boxing(value);
}

// How an operator makes its result: in full, or only where that takes no call (else null, and the operator starts
// again in full, out of line). `like`, where not null, is the class of an operand of the result's kind.
struct BoxesInFull {
  static constexpr bool kMayCall = true;
  static RuntimeObject* Int32(int32_t value, RuntimeClass* = nullptr) {
    return NewNumberBox<Int32Box>(value, Int32ToVariant);
  }
  static RuntimeObject* Int64(int64_t value, RuntimeClass* = nullptr) {
    return NewNumberBox<Int64Box>(value, Int64ToVariant);
  }
  static RuntimeObject* Double(double value, RuntimeClass* = nullptr) {
    return NewNumberBox<DoubleBox>(value, DoubleToVariant);
  }
};
struct BoxesWithoutCalls {
  static constexpr bool kMayCall = false;
  [[gnu::always_inline]] static RuntimeObject* Int32(int32_t value, RuntimeClass* like = nullptr) {
    return NewNumberBoxWithoutCalls<Int32Box>(value, like);
  }
  [[gnu::always_inline]] static RuntimeObject* Int64(int64_t value, RuntimeClass* like = nullptr) {
    return NewNumberBoxWithoutCalls<Int64Box>(value, like);
  }
  [[gnu::always_inline]] static RuntimeObject* Double(double value, RuntimeClass* like = nullptr) {
    return NewNumberBoxWithoutCalls<DoubleBox>(value, like);
  }
};

}  // namespace duzevu
