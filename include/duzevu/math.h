// The language's mathematical functions and bit operations. An array named `more` is a ParamArray and may be Nil.

#ifndef DUZEVU_MATH_H
#define DUZEVU_MATH_H

#include "duzevu/arrays.h"

// None of these raises: an argument outside the domain gives NaN or an infinity.
DUZEVU_API double RuntimeAbs(double x);  // keeps -0.0
DUZEVU_API int32_t RuntimeSign(double x);
DUZEVU_API double RuntimeSqrt(double x);
DUZEVU_API double RuntimeACos(double x);
DUZEVU_API double RuntimeASin(double x);
DUZEVU_API double RuntimeATan(double x);
DUZEVU_API double RuntimeATan2(double y, double x);
DUZEVU_API double RuntimeCos(double x);
DUZEVU_API double RuntimeSin(double x);
DUZEVU_API double RuntimeTan(double x);
DUZEVU_API double RuntimeExp(double x);
DUZEVU_API double RuntimeLog(double x);
DUZEVU_API double RuntimePow(double base, double exponent);
DUZEVU_API double RuntimeCeil(double x);
DUZEVU_API double RuntimeFloor(double x);
DUZEVU_API double RuntimeRound(double x);  // halves away from zero
DUZEVU_API double RuntimeMax(double a, double b, RuntimeArray* more);
DUZEVU_API double RuntimeMin(double a, double b, RuntimeArray* more);

// The operators And, Or and Xor on 64 bits.
DUZEVU_API int64_t BitwiseAnd(int64_t a, int64_t b);
DUZEVU_API int64_t BitwiseOr(int64_t a, int64_t b);
DUZEVU_API int64_t BitwiseXor(int64_t a, int64_t b);

// The module Bitwise.
DUZEVU_API uint64_t RuntimeBitwiseAnd(uint64_t value1, uint64_t value2, RuntimeArray* more);
DUZEVU_API uint64_t RuntimeBitwiseOr(uint64_t value1, uint64_t value2, RuntimeArray* more);
DUZEVU_API uint64_t RuntimeBitwiseXor(uint64_t value1, uint64_t value2, RuntimeArray* more);
DUZEVU_API uint64_t RuntimeOnesCompliment(uint64_t value);
// These shift the low `numBits` bits and keep those above. A negative shift, or one of the whole width or more, gives
// 0. A width outside 0 to 64 raises UnsupportedFormatException.
DUZEVU_API uint64_t RuntimeBitwiseShiftLeft(uint64_t value, int32_t shift, int32_t numBits);
DUZEVU_API uint64_t RuntimeBitwiseShiftRight(uint64_t value, int32_t shift, int32_t numBits);

#endif
