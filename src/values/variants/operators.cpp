// Arithmetic and logic on variants. Integers are computed as uint64_t, which wraps, and are cut to size as they are
// boxed.

#include <functional>

#include "base/real_to_integer.h"
#include "duzevu/math.h"
#include "duzevu/numbers.h"
#include "values/variants/conversions.h"
#include "values/variants/number_boxes.h"
#include "values/variants/variant.h"

namespace duzevu {
namespace {

// Raising leaves an exception pending and returns normally, so the operators answer null to tell
// their caller that there is no result.
RuntimeObject* NilOperand() {
  RaiseNilObjectException();
  return nullptr;
}

RuntimeObject* Mismatch() {
  RaiseTypeMismatch();
  return nullptr;
}

RuntimeObject* AddressToVariant(uint64_t address) { return PtrToVariant(reinterpret_cast<void*>(address)); }

// Reads both operands, computes on them as `Operand`, and boxes the result.
template <class Operand, class T, class Operation, class Boxing>
RuntimeObject* Compute(RuntimeObject* a, RuntimeObject* b, Conversion<T>& read, Operation operation, Boxing box) {
  // WithValues reads `a` before `b`, and a failed read skips the operation and gives null.
  // `Operand` may be wider than what was read: Integers 2147483647 and 1 add up to 2147483648 as
  // uint64_t, and boxing as int32_t cuts that to -2147483648.
  return WithValues(a, b, read, [&](Operand x, Operand y) { return box(operation(x, y)); });
}

// +, - and * on two number boxes, as Arithmetic below computes them, with their result made by `Boxes`.
template <class Boxes, class Operation>
[[gnu::always_inline]] inline RuntimeObject* BoxArithmetic(const NumberOperands& kinds, RuntimeObject* a,
                                                           RuntimeObject* b, Operation operation) {
  // `kinds.common` must not be kNone, since the default case would then read both objects as
  // Double boxes.
  RuntimeClass* like = kinds.commonClass;
  switch (kinds.common) {
    case NumberBox::kInt32: {
      // The low 32 bits of a sum, difference or product do not depend on the bits above them.
      auto [x, y] = Int32Operands(a, b);
      // Unsigned operands make overflow wrap instead of being undefined: 65536 * 65536 gives 0.
      return Boxes::Int32(operation(uint32_t(x), uint32_t(y)), like);
    }
    case NumberBox::kInt64: {
      auto [x, y] = Int64Operands(kinds, a, b);
      // An Integer beside a Long was widened with its sign before this cast, so -1 stays -1 in the
      // wrapped result.
      return Boxes::Int64(operation(uint64_t(x), uint64_t(y)), like);
    }
    default: {
      auto [x, y] = DoubleOperands(kinds, a, b);
      return Boxes::Double(operation(x, y), like);
    }
  }
}

// \ and Mod on two number boxes, as WholeDivision below computes them: a Double operand is read as an Integer. Two
// whole numbers whose divisor is neither 0 nor -1 divide in their own width as `divide` would, and cannot trap; the
// rest takes `divide`, which only BoxesInFull may call.
template <int64_t (*divide)(int64_t, int64_t), class Boxes, class Operation>
[[gnu::always_inline]] inline RuntimeObject* BoxDivision(const NumberOperands& kinds, RuntimeObject* a,
                                                         RuntimeObject* b, Operation operation) {
  auto plain = [](auto y) { return y != 0 && y != -1; };
  switch (kinds.common) {
    case NumberBox::kInt32: {
      auto [x, y] = Int32Operands(a, b);
      if (plain(y)) return Boxes::Int32(operation(x, y), a->classPtr);
      // `divide` works in 64 bits, where 2147483648 fits; boxing then cuts it to -2147483648.
      if constexpr (Boxes::kMayCall) return Boxes::Int32(divide(x, y));
      // Null here raises nothing. It tells the exported operator to start again in full.
      return nullptr;
    }
    case NumberBox::kInt64: {
      auto [x, y] = Int64Operands(kinds, a, b);
      if (plain(y)) return Boxes::Int64(operation(x, y), kinds.commonClass);
      if constexpr (Boxes::kMayCall) return Boxes::Int64(divide(x, y));
      return nullptr;
    }
    default: {
      if constexpr (!Boxes::kMayCall) return nullptr;
      // One Double is enough to bring both operands here, so a Long beside it is read through
      // ToInt32 as well, and the result is an Integer.
      auto whole = [](const auto& number) { return number.ToInt32(); };
      return Boxes::Int32(divide(ReadNumberBox(kinds.first, a, whole), ReadNumberBox(kinds.second, b, whole)));
    }
  }
}

// +, - and *, for what has no rule of its own in them.
template <class Operation>
RuntimeObject* Arithmetic(int32_t type, RuntimeObject* a, RuntimeObject* b, Operation operation) {
  // `type` is the common type of both operands, and it decides how each is read, the width of the
  // computation and the box of the result.
  switch (type) {
    case kTypeNil: return NilOperand();
    case kTypeInteger:
    case kTypeOSType: return Compute<uint64_t>(a, b, ConvertObjectToInt32, operation, Int32ToVariant);
    case kTypeLong: return Compute<uint64_t>(a, b, ConvertObjectToInt64, operation, Int64ToVariant);
    case kTypeCurrency: return Compute<uint64_t>(a, b, ConvertObjectToCurrency, operation, CurrencyToVariant);
    // Computing in float rounds the result to Single precision once, without a detour through
    // double.
    case kTypeSingle: return Compute<float>(a, b, ConvertObjectToSingle, operation, SingleToVariant);
    case kTypePtr:
      // Pointers do not convert to uint64_t implicitly, so they cannot go through Compute and are
      // cast by hand.
      return WithValues(a, b, ConvertObjectToPtr, [&](void* x, void* y) {
        return AddressToVariant(operation(reinterpret_cast<uintptr_t>(x), reinterpret_cast<uintptr_t>(y)));
      });
    // Besides Double, this takes whatever type a caller lets through. Such operands are read by
    // their conversion to Double, and a class without one raises a type mismatch.
    default: return Compute<double>(a, b, ConvertObjectToDouble, operation, DoubleToVariant);
  }
}

// \ and Mod. The 64-bit divisions never trap, whatever the operands.
RuntimeObject* WholeDivision(int32_t type, RuntimeObject* a, RuntimeObject* b, int64_t (*divide)(int64_t, int64_t)) {
  switch (type) {
    case kTypeNil: return NilOperand();
    case kTypeLong: return Compute<int64_t>(a, b, ConvertObjectToInt64, divide, Int64ToVariant);
    case kTypePtr: return Compute<int64_t>(a, b, ConvertObjectToInt64, divide, Int32ToVariant);
    // A common type of Double ends up here too, which matches BoxDivision: both operands are read
    // as Integers and an Integer comes back.
    default: return Compute<int64_t>(a, b, ConvertObjectToInt32, divide, Int32ToVariant);
  }
}

// And, Or and Xor. A first Boolean equal to `decisive` is the result.
template <class Operation>
RuntimeObject* Logic(RuntimeObject* a, RuntimeObject* b, Operation operation, std::optional<bool> decisive) {
  // Integers and Longs are combined bit by bit, so 6 And 3 is 2. Everything else is read as
  // Boolean. There is no Nil case, because Nil reads as False.
  int32_t type = VariantCommonType(a, b);
  if (type == kTypeInteger) return Compute<int32_t>(a, b, ConvertObjectToInt32, operation, Int32ToVariant);
  if (type == kTypeLong) return Compute<int64_t>(a, b, ConvertObjectToInt64, operation, Int64ToVariant);
  return WithValue(a, ConvertObjectToBoolean, [&](bool x) {
    // Returning here leaves `b` unread, so its Operator_Convert does not run and cannot raise:
    // False And b is False whatever b is. An empty `decisive` equals no bool, so Xor goes on to
    // read both.
    if (x == decisive) return BooleanToVariant(x);
    return WithValue(b, ConvertObjectToBoolean, [&](bool y) { return BooleanToVariant(operation(x, y)); });
  });
}

// Reads the operand as `Operand`, and boxes what the operation makes of it.
template <class Operand, class T, class Operation, class Boxing>
RuntimeObject* Compute(RuntimeObject* a, Conversion<T>& read, Operation operation, Boxing box) {
  return WithValue(a, read, [&](Operand x) { return box(operation(x)); });
}

// Converting a double outside the range of the integer is undefined, so the ends are handled
// first. 2 to the 64th and above gives UINT64_MAX; zero, negative numbers and NaN, which fails
// both comparisons, give 0.
uint64_t SaturatedAddress(double x) { return x >= 0x1p64 ? UINT64_MAX : x > 0 ? Trunc64Unsigned(x) : 0; }

}  // namespace
}  // namespace duzevu

using namespace duzevu;

namespace {

// The operators in full, apart so that the usual path of two number boxes keeps no frame: each exported operator first
// tries that path without calls, and comes here when it cannot.
[[gnu::noinline]] RuntimeObject* AddInFull(RuntimeObject* a, RuntimeObject* b) {
  // The boxes are tested again because the path without calls may have given up just for want of a
  // waiting block. BoxesInFull may allocate or call the boxing function.
  if (NumberOperands kinds = NumberOperandsOf(a, b); kinds.common != NumberBox::kNone) {
    return BoxArithmetic<BoxesInFull>(kinds, a, b, std::plus());
  }
  int32_t type = VariantCommonType(a, b);
  if (IsTextType(type)) {
    // The order of the operands matters for text. The joined string is a temporary that lives
    // until StringToVariant has returned.
    return WithValues(a, b, ConvertObjectToString, [](auto& x, auto& y) { return StringToVariant((x + y).get()); });
  }
  // The types are listed because the default of Arithmetic would compute any other as Double. Here
  // such a type raises a mismatch instead.
  switch (type) {
    case kTypeNil:
    case kTypeInteger:
    case kTypeOSType:
    case kTypeLong:
    case kTypeSingle:
    case kTypeDouble:
    case kTypeCurrency:
    case kTypePtr: return Arithmetic(type, a, b, std::plus());
    default: return Mismatch();
  }
}

[[gnu::noinline]] RuntimeObject* SubtractInFull(RuntimeObject* a, RuntimeObject* b) {
  if (NumberOperands kinds = NumberOperandsOf(a, b); kinds.common != NumberBox::kNone) {
    return BoxArithmetic<BoxesInFull>(kinds, a, b, std::minus());
  }
  // No types are filtered out as they are for addition, so whatever Arithmetic has no case for is
  // subtracted as Doubles.
  return Arithmetic(VariantCommonType(a, b), a, b, std::minus());
}

[[gnu::noinline]] RuntimeObject* MultiplyInFull(RuntimeObject* a, RuntimeObject* b) {
  if (NumberOperands kinds = NumberOperandsOf(a, b); kinds.common != NumberBox::kNone) {
    return BoxArithmetic<BoxesInFull>(kinds, a, b, std::multiplies());
  }
  int32_t type = VariantCommonType(a, b);
  // Currency sums and differences can be taken directly on the stored whole numbers, but a product
  // cannot, so it must be kept away from the Currency case in Arithmetic.
  if (type != kTypeCurrency) return Arithmetic(type, a, b, std::multiplies());
  return Compute<int64_t>(a, b, ConvertObjectToCurrency, RuntimeMulCurrency, CurrencyToVariant);
}

[[gnu::noinline]] RuntimeObject* IntegerDivideInFull(RuntimeObject* a, RuntimeObject* b) {
  if (NumberOperands kinds = NumberOperandsOf(a, b); kinds.common != NumberBox::kNone) {
    // The function and the functor have to be a matching pair: std::divides serves the plain
    // divisors and RuntimeDivSInt64 serves 0 and -1, as well as Double operands.
    return BoxDivision<RuntimeDivSInt64, BoxesInFull>(kinds, a, b, std::divides());
  }
  int32_t type = VariantCommonType(a, b);
  // Left as Currency, the type would fall to the default of WholeDivision and be read and boxed in
  // 32 bits. As Long it keeps 64.
  return WholeDivision(type == kTypeCurrency ? kTypeLong : type, a, b, RuntimeDivSInt64);
}

[[gnu::noinline]] RuntimeObject* ModuloInFull(RuntimeObject* a, RuntimeObject* b) {
  if (NumberOperands kinds = NumberOperandsOf(a, b); kinds.common != NumberBox::kNone) {
    return BoxDivision<RuntimeModSInt64, BoxesInFull>(kinds, a, b, std::modulus());
  }
  return WholeDivision(VariantCommonType(a, b), a, b, RuntimeModSInt64);
}

// Two number boxes, computed on and boxed without a call, or null.
template <class Operation>
[[gnu::always_inline]] inline RuntimeObject* ArithmeticWithoutCalls(RuntimeObject* a, RuntimeObject* b,
                                                                    Operation operation) {
  // Null means either that an operand is no number box or that no box could be made without a
  // call. Nothing has been raised or changed in either case, so computing again from the start is
  // harmless.
  NumberOperands kinds = NumberOperandsOf(a, b);
  return kinds.common == NumberBox::kNone ? nullptr : BoxArithmetic<BoxesWithoutCalls>(kinds, a, b, operation);
}
// Gives null also for a divisor of 0 or -1 and whenever an operand is a Double.
template <int64_t (*divide)(int64_t, int64_t), class Operation>
[[gnu::always_inline]] inline RuntimeObject* DivisionWithoutCalls(RuntimeObject* a, RuntimeObject* b,
                                                                  Operation operation) {
  NumberOperands kinds = NumberOperandsOf(a, b);
  return kinds.common == NumberBox::kNone ? nullptr : BoxDivision<divide, BoxesWithoutCalls>(kinds, a, b, operation);
}

}  // namespace

RuntimeObject* VariantAdd(RuntimeObject* a, RuntimeObject* b) {
  // Null is no failure yet. An exception can come only from the full version, whose null is final.
  if (RuntimeObject* sum = ArithmeticWithoutCalls(a, b, std::plus())) [[likely]]
    return sum;
  return AddInFull(a, b);
}

RuntimeObject* VariantSubtract(RuntimeObject* a, RuntimeObject* b) {
  if (RuntimeObject* difference = ArithmeticWithoutCalls(a, b, std::minus())) [[likely]]
    return difference;
  return SubtractInFull(a, b);
}

RuntimeObject* VariantMultiply(RuntimeObject* a, RuntimeObject* b) {
  if (RuntimeObject* product = ArithmeticWithoutCalls(a, b, std::multiplies())) [[likely]]
    return product;
  return MultiplyInFull(a, b);
}

RuntimeObject* VariantDivide(RuntimeObject* a, RuntimeObject* b) {
  // Apart from Currency, the quotient is a Double even for two Integers: 7 / 2 gives 3.5. A zero
  // divisor follows floating-point division and raises nothing here.
  switch (VariantCommonType(a, b)) {
    case kTypeNil: return NilOperand();
    case kTypeCurrency: return Compute<int64_t>(a, b, ConvertObjectToCurrency, RuntimeDivCurrency, CurrencyToVariant);
    default: return Compute<double>(a, b, ConvertObjectToDouble, std::divides(), DoubleToVariant);
  }
}

RuntimeObject* VariantIntegerDivide(RuntimeObject* a, RuntimeObject* b) {
  if (RuntimeObject* quotient = DivisionWithoutCalls<RuntimeDivSInt64>(a, b, std::divides())) [[likely]]
    return quotient;
  return IntegerDivideInFull(a, b);
}

RuntimeObject* VariantModulo(RuntimeObject* a, RuntimeObject* b) {
  if (RuntimeObject* rest = DivisionWithoutCalls<RuntimeModSInt64>(a, b, std::modulus())) [[likely]]
    return rest;
  return ModuloInFull(a, b);
}

RuntimeObject* VariantPower(RuntimeObject* a, RuntimeObject* b) {
  // The operands are read in their common type but raised as doubles, so a Long beyond 2 to the
  // 53rd may lose its low bits before the power is taken. `box` turns the double back into that
  // type.
  auto power = [&](auto& read, auto box) { return Compute<double>(a, b, read, RuntimePow, box); };
  switch (VariantCommonType(a, b)) {
    case kTypeNil: return NilOperand();
    case kTypeInteger:
    // The fraction is dropped: 2 ^ -1 is 0.5 and becomes the Integer 0.
    case kTypeOSType: return power(ConvertObjectToInt32, [](double x) { return Int32ToVariant(Trunc32(x)); });
    case kTypeLong: return power(ConvertObjectToInt64, [](double x) { return Int64ToVariant(Trunc64(x)); });
    case kTypeSingle: return power(ConvertObjectToSingle, SingleToVariant);
    case kTypeDouble: return power(ConvertObjectToDouble, DoubleToVariant);
    // A power can easily leave the range of an address, hence the saturation before the cast.
    case kTypePtr: return power(ConvertObjectToUInt64, [](double x) { return AddressToVariant(SaturatedAddress(x)); });
    default: return Mismatch();
  }
}

// In these forms the right operand comes first. Each swaps the two back, so
// VariantSubtractRight(3, 10) computes 10 - 3. Addition needs it as well, since joining texts
// depends on their order.
RuntimeObject* VariantAddRight(RuntimeObject* b, RuntimeObject* a) { return VariantAdd(a, b); }
RuntimeObject* VariantSubtractRight(RuntimeObject* b, RuntimeObject* a) { return VariantSubtract(a, b); }
RuntimeObject* VariantDivideRight(RuntimeObject* b, RuntimeObject* a) { return VariantDivide(a, b); }
RuntimeObject* VariantIntegerDivideRight(RuntimeObject* b, RuntimeObject* a) { return VariantIntegerDivide(a, b); }
RuntimeObject* VariantModuloRight(RuntimeObject* b, RuntimeObject* a) { return VariantModulo(a, b); }
RuntimeObject* VariantPowerRight(RuntimeObject* b, RuntimeObject* a) { return VariantPower(a, b); }

RuntimeObject* VariantNegate(RuntimeObject* a) {
  switch (VarType(a)) {
    // Negating as uint64_t avoids signed overflow: -2147483648 becomes 2147483648, which boxing
    // cuts back to -2147483648.
    case kTypeInteger: return Compute<uint64_t>(a, ConvertObjectToInt32, std::negate(), Int32ToVariant);
    case kTypeLong: return Compute<uint64_t>(a, ConvertObjectToInt64, std::negate(), Int64ToVariant);
    case kTypeCurrency: return Compute<uint64_t>(a, ConvertObjectToCurrency, std::negate(), CurrencyToVariant);
    case kTypeSingle: return Compute<float>(a, ConvertObjectToSingle, std::negate(), SingleToVariant);
    case kTypePtr: return Mismatch();
    // Nil lands here too, reads as 0 and gives a Double.
    default: return Compute<double>(a, ConvertObjectToDouble, std::negate(), DoubleToVariant);
  }
}

// A first operand of False settles And, and one of True settles Or below. This applies to
// Booleans; with Integers and Longs both sides are read.
RuntimeObject* VariantAnd(RuntimeObject* a, RuntimeObject* b) { return Logic(a, b, std::bit_and(), false); }

RuntimeObject* VariantOr(RuntimeObject* a, RuntimeObject* b) { return Logic(a, b, std::bit_or(), true); }

RuntimeObject* VariantXOr(RuntimeObject* a, RuntimeObject* b) { return Logic(a, b, std::bit_xor(), std::nullopt); }

RuntimeObject* VariantNot(RuntimeObject* a) {
  switch (VarType(a)) {
    case kTypeInteger: return Compute<int32_t>(a, ConvertObjectToInt32, std::bit_not(), Int32ToVariant);
    case kTypeLong: return Compute<int64_t>(a, ConvertObjectToInt64, std::bit_not(), Int64ToVariant);
    // This needs the logical operator: ~ on a bool works on an int, so ~true is -2, which would
    // count as True again. For Integers the bits are flipped, and Not 0 is -1.
    default: return Compute<bool>(a, ConvertObjectToBoolean, std::logical_not(), BooleanToVariant);
  }
}
