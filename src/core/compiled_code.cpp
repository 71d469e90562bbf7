/*
 * Wraps runtime helpers in functions of plain types: number conversion, hex text, and calls
 * through a code pointer, which all pass through one template.
 */
#include "duzevu/compiled_code.h"

#include "base/code.h"
#include "base/real_to_integer.h"
#include "duzevu/exceptions.h"
#include "text/escapes.h"

namespace duzevu {
namespace {

template <class Result, class... Words>
Result Call(RuntimeCode function, Words... words) {
  // The callee's type is built from Result and the argument types, so both must match its real
  // signature.
  return CodeAs<Result(Words...)>(function)(words...);
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

void RuntimeNilObject() { RaiseNilObjectException(); }

// A plain cast is undefined for NaN and values outside int32_t; Trunc32 settles those cases.
int32_t FPToInt(double value) { return Trunc32(value); }

int32_t SingleToInt(float value) { return Trunc32(value); }

// Exact for every int32_t, as a double holds 53 significant bits.
double IntToFP(int32_t value) { return value; }

// EncodeHex's result is a temporary, so its storage is taken out to outlive this statement.
stringStorage* RuntimeEncodeHex(stringStorage* bytes, uint8_t withSpaces) {
  return EncodeHex(bytes, withSpaces).ExtractStringStorage();
}

stringStorage* RuntimeDecodeHex(stringStorage* text) { return DecodeHex(text).ExtractStringStorage(); }

uint8_t CallFunctioni_b(RuntimeCode function, intptr_t a) { return Call<uint8_t>(function, a); }

uint8_t CallFunctionii_b(RuntimeCode function, intptr_t a, intptr_t b) { return Call<uint8_t>(function, a, b); }

uint8_t CallFunctioniii_b(RuntimeCode function, intptr_t a, intptr_t b, intptr_t c) {
  return Call<uint8_t>(function, a, b, c);
}

uint8_t CallFunctioniiii_b(RuntimeCode function, intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
  return Call<uint8_t>(function, a, b, c, d);
}

// The pointer-wide result brings a reference back whole, which the uint8_t and int32_t forms would
// cut short.
intptr_t CallFunctioni_v(RuntimeCode function, intptr_t a) { return Call<intptr_t>(function, a); }

intptr_t CallFunctionii_v(RuntimeCode function, intptr_t a, intptr_t b) { return Call<intptr_t>(function, a, b); }

intptr_t CallFunctioniii_v(RuntimeCode function, intptr_t a, intptr_t b, intptr_t c) {
  return Call<intptr_t>(function, a, b, c);
}

intptr_t CallFunctioniiii_v(RuntimeCode function, intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
  return Call<intptr_t>(function, a, b, c, d);
}

int32_t CallFunctioni_i(RuntimeCode function, intptr_t a) { return Call<int32_t>(function, a); }
