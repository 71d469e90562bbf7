// Conversions between the number types, and the 64-bit and Currency arithmetic that compiled code leaves to the
// library. A Currency is an int64_t that holds the amount times 10000. Nothing here raises or traps: a result that does
// not fit wraps.

#ifndef DUZEVU_NUMBERS_H
#define DUZEVU_NUMBERS_H

#include "duzevu/api.h"

// Integers to the nearest real.
DUZEVU_API float RuntimeCvtUInt32ToReal32(uint32_t value);
DUZEVU_API float RuntimeCvtInt64ToReal32(int64_t value);
DUZEVU_API float RuntimeCvtUInt64ToReal32(uint64_t value);
DUZEVU_API double RuntimeCvtSInt32ToReal64(int32_t value);
DUZEVU_API double RuntimeCvtUInt32ToReal64(uint32_t value);
DUZEVU_API double RuntimeCvtSInt64ToReal64(int64_t value);
DUZEVU_API double RuntimeCvtUInt64ToReal64(uint64_t value);

// Reals to integers, toward zero. NaN and what a signed type cannot hold give its smallest value; a UInt32 is the low
// half of the Int64.
DUZEVU_API int32_t RuntimeCvtReal32ToSInt32(float value);
DUZEVU_API uint32_t RuntimeCvtReal32ToUInt32(float value);
DUZEVU_API int64_t RuntimeCvtReal32ToSInt64(float value);
DUZEVU_API uint64_t RuntimeCvtReal32ToUInt64(float value);
DUZEVU_API int32_t RuntimeCvtReal64ToSInt32(double value);
DUZEVU_API uint32_t RuntimeCvtReal64ToUInt32(double value);
DUZEVU_API int64_t RuntimeCvtReal64ToSInt64(double value);
DUZEVU_API uint64_t RuntimeCvtReal64ToUInt64(double value);

// To Currency. A real is rounded, halves away from zero; NaN and one out of range give the smallest Currency.
DUZEVU_API int64_t RuntimeCvtSInt32ToCurrency(int32_t value);
DUZEVU_API int64_t RuntimeCvtUInt32ToCurrency(uint32_t value);
DUZEVU_API int64_t RuntimeCvtSInt64ToCurrency(int64_t value);
DUZEVU_API int64_t RuntimeCvtUInt64ToCurrency(uint64_t value);
DUZEVU_API int64_t RuntimeCvtReal32ToCurrency(float value);
DUZEVU_API int64_t RuntimeCvtReal64ToCurrency(double value);

// From Currency. An integer drops the fraction.
DUZEVU_API int32_t RuntimeCvtCurrencyToSInt32(int64_t amount);
DUZEVU_API uint32_t RuntimeCvtCurrencyToUInt32(int64_t amount);
DUZEVU_API int64_t RuntimeCvtCurrencyToSInt64(int64_t amount);
DUZEVU_API uint64_t RuntimeCvtCurrencyToUInt64(int64_t amount);
DUZEVU_API double RuntimeCvtCurrencyToReal64(int64_t amount);

// Results are cut toward zero, and a remainder has the sign of `a`. A zero divisor gives a pseudo-random result.
DUZEVU_API int64_t RuntimeMulSInt64(int64_t a, int64_t b);
DUZEVU_API uint64_t RuntimeMulUInt64(uint64_t a, uint64_t b);
DUZEVU_API int64_t RuntimeDivSInt64(int64_t a, int64_t b);
DUZEVU_API uint64_t RuntimeDivUInt64(uint64_t a, uint64_t b);
DUZEVU_API int64_t RuntimeModSInt64(int64_t a, int64_t b);
DUZEVU_API uint64_t RuntimeModUInt64(uint64_t a, uint64_t b);
DUZEVU_API int64_t RuntimeMulCurrency(int64_t a, int64_t b);
DUZEVU_API int64_t RuntimeDivCurrency(int64_t a, int64_t b);

// The count is taken modulo 64. Shifting right copies the sign in.
DUZEVU_API int64_t RuntimeShiftLeftInt64(int64_t value, int32_t count);
DUZEVU_API int64_t RuntimeShiftRightInt64(int64_t value, int32_t count);

// Whether at most `maxUlps` steps between neighbouring reals lead from a to b. One outside 1 to 4194303 is reported.
DUZEVU_API uint8_t RuntimeDoubleAlmostEquals(double a, double b, int32_t maxUlps);
DUZEVU_API uint8_t RuntimeSingleAlmostEquals(float a, float b, int32_t maxUlps);

#endif
