/*
 * Registers a module of bit operations and supplies the functions behind it. And, Or and Xor
 * combine their first two values directly, then fold in whatever the ParamArray holds. Both shifts
 * go through ShiftField, which checks the width and confines the shift to the lowest numBits bits;
 * the direction comes in as a lambda.
 */
#include "values/numbers/bitwise.h"

#include <functional>
#include <string>

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "values/numbers/param_array.h"

namespace duzevu {
namespace {

constexpr uint32_t kWidestField = 64;
constexpr int32_t kUsualField = 32;

// Negative counts arrive as huge ones.
template <class Shift>
uint64_t ShiftField(uint64_t value, uint32_t shift, uint32_t numBits, Shift shifted) {
  if (numBits > kWidestField) {
    // The cast back to signed makes a width of -1 read as "-1" in the message rather than as
    // 4294967295.
    std::string width = std::to_string(static_cast<int32_t>(numBits));
    std::string message = "Specifying " + width + " as the number of bits is not supported";
    RaiseExceptionClassWMessage(UnsupportedFormatExceptionClass(), message.c_str());
    return 0;
  }
  // Keeps every shift below 64, as C++ requires: from here on numBits is 1 to 64 and shift is 0 to
  // numBits - 1. A numBits of 0 always ends here, as does a negative shift, so neither reaches the
  // mask or the lambda.
  if (shift >= numBits) return 0;
  uint64_t field = UINT64_MAX >> (kWidestField - numBits);
  // Bits above the field stay put, and bits shifted out of it are dropped. With value 0x1F3, shift
  // 4 and numBits 8, the field is 0xFF: 0xF3 << 4 is 0xF30, masked to 0x30, and the untouched
  // 0x100 makes 0x130.
  return (value & ~field) | (shifted(value & field) & field);
}

}  // namespace

ObjectDefinition* BitwiseModule() {
  return DefineModule("Bitwise", [](ModuleTable& table) {
    auto value1 = Param("Value1", uint64Type), value2 = Param("Value2", uint64Type), value = Param("Value", uint64Type);
    auto more = ParamArray("MoreValues", uint64Type);
    auto shift = Param("shift", integerType), numBits = Optional("numBits", integerType, kUsualField);
    table.Function("BitAnd", uint64Type, LINK(RuntimeBitwiseAnd), value1, value2, more);
    table.Function("BitOr", uint64Type, LINK(RuntimeBitwiseOr), value1, value2, more);
    table.Function("BitXor", uint64Type, LINK(RuntimeBitwiseXor), value1, value2, more);
    table.Function("ShiftLeft", uint64Type, LINK(RuntimeBitwiseShiftLeft), value, shift, numBits);
    table.Function("ShiftRight", uint64Type, LINK(RuntimeBitwiseShiftRight), value, shift, numBits);
    table.Function("OnesComplement", uint64Type, LINK(RuntimeOnesCompliment), value);
  });
}

void InitBitwiseClass() { AddIntrinsicModule(BitwiseModule()); }

}  // namespace duzevu

using namespace duzevu;

int64_t BitwiseAnd(int64_t a, int64_t b) { return a & b; }
int64_t BitwiseOr(int64_t a, int64_t b) { return a | b; }
int64_t BitwiseXor(int64_t a, int64_t b) { return a ^ b; }

uint64_t RuntimeBitwiseAnd(uint64_t value1, uint64_t value2, RuntimeArray* more) {
  // A nil or empty array leaves just the first two values combined.
  return FoldParamArray(value1 & value2, more, std::bit_and());
}

uint64_t RuntimeBitwiseOr(uint64_t value1, uint64_t value2, RuntimeArray* more) {
  return FoldParamArray(value1 | value2, more, std::bit_or());
}

uint64_t RuntimeBitwiseXor(uint64_t value1, uint64_t value2, RuntimeArray* more) {
  return FoldParamArray(value1 ^ value2, more, std::bit_xor());
}

// Works on all 64 bits, so 0xFF gives 0xFFFFFFFFFFFFFF00.
uint64_t RuntimeOnesCompliment(uint64_t value) { return ~value; }

uint64_t RuntimeBitwiseShiftLeft(uint64_t value, int32_t shift, int32_t numBits) {
  return ShiftField(value, shift, numBits, [shift](uint64_t field) { return field << shift; });
}

uint64_t RuntimeBitwiseShiftRight(uint64_t value, int32_t shift, int32_t numBits) {
  return ShiftField(value, shift, numBits, [shift](uint64_t field) { return field >> shift; });
}
