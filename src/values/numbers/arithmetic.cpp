/*
 * Converts numbers between integers, reals and currency, and carries out the arithmetic that needs
 * more than a plain operator. A currency amount is an int64_t that counts ten-thousandths, so
 * products and quotients must be rescaled. Divisors of 0 and -1 are handled before the processor
 * sees them, and integer products wrap around. Reals are compared by how many representable values
 * lie between them.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/errors.h"
#include "base/real_to_integer.h"
#include "duzevu/numbers.h"

using namespace duzevu;

namespace {

constexpr int64_t kCurrencyScale = 10000;
constexpr int32_t kUlpLimit = 4 * 1024 * 1024;
constexpr int32_t kShiftMask = 63;

// What a division by zero gives: a number from 0 to `limit` that a program cannot come to rely on.
uint64_t ArbitraryUpTo(double limit) { return Trunc64Unsigned(std::rand() / double{RAND_MAX} * limit); }

// A real's place among all reals of its type; both zeros have place 0.
template <class Bits, class Real>
int64_t PlaceOf(Real value) {
  auto bits = std::bit_cast<Bits>(value);
  // Negative reals have bits that rise as the value falls, so they are mirrored: -0.0 becomes 0
  // and the negative real nearest to zero becomes -1. Neighbouring reals thus get neighbouring
  // places across zero.
  return bits < 0 ? std::numeric_limits<Bits>::min() - bits : bits;
}

bool AreWithin(int64_t a, int64_t b, int32_t maxUlps) {
  Verify(maxUlps > 0 && maxUlps < kUlpLimit, "maxUlps > 0 and maxUlps < 4 * 1024 * 1024");
  // Subtracted as unsigned, because two places far apart can differ by more than an int64_t holds.
  uint64_t distance = static_cast<uint64_t>(std::max(a, b)) - std::min(a, b);
  // A negative limit must not reach the cast, where it would become huge and match nearly
  // anything.
  return maxUlps >= 0 && distance <= static_cast<uint64_t>(maxUlps);
}

}  // namespace

float RuntimeCvtUInt32ToReal32(uint32_t value) { return value; }
float RuntimeCvtInt64ToReal32(int64_t value) { return value; }
float RuntimeCvtUInt64ToReal32(uint64_t value) { return value; }
double RuntimeCvtSInt32ToReal64(int32_t value) { return value; }
double RuntimeCvtUInt32ToReal64(uint32_t value) { return value; }
double RuntimeCvtSInt64ToReal64(int64_t value) { return value; }
double RuntimeCvtUInt64ToReal64(uint64_t value) { return value; }

int32_t RuntimeCvtReal32ToSInt32(float value) { return Trunc32(value); }
// Goes through 64 bits, since values from 2147483648 up fit a uint32_t but not an int32_t.
uint32_t RuntimeCvtReal32ToUInt32(float value) { return Trunc64(value); }
int64_t RuntimeCvtReal32ToSInt64(float value) { return Trunc64(value); }
uint64_t RuntimeCvtReal32ToUInt64(float value) { return Trunc64Unsigned(value); }
int32_t RuntimeCvtReal64ToSInt32(double value) { return Trunc32(value); }
uint32_t RuntimeCvtReal64ToUInt32(double value) { return Trunc64(value); }
int64_t RuntimeCvtReal64ToSInt64(double value) { return Trunc64(value); }
uint64_t RuntimeCvtReal64ToUInt64(double value) { return Trunc64Unsigned(value); }

// The scale is 64 bits wide, so the product is too and cannot overflow.
int64_t RuntimeCvtSInt32ToCurrency(int32_t value) { return value * kCurrencyScale; }
int64_t RuntimeCvtUInt32ToCurrency(uint32_t value) { return value * kCurrencyScale; }
int64_t RuntimeCvtSInt64ToCurrency(int64_t value) { return RuntimeMulSInt64(value, kCurrencyScale); }
int64_t RuntimeCvtUInt64ToCurrency(uint64_t value) { return RuntimeMulUInt64(value, kCurrencyScale); }
int64_t RuntimeCvtReal32ToCurrency(float value) { return RuntimeCvtReal64ToCurrency(value); }
// Rounds before truncating: 1.23456 becomes 12345.6 and then 12346, not 12345.
int64_t RuntimeCvtReal64ToCurrency(double value) { return Trunc64(std::round(value * kCurrencyScale)); }

// Integer division drops the fraction towards zero, so -15000, which is -1.5, gives -1.
int32_t RuntimeCvtCurrencyToSInt32(int64_t amount) { return amount / kCurrencyScale; }
uint32_t RuntimeCvtCurrencyToUInt32(int64_t amount) { return amount / kCurrencyScale; }
int64_t RuntimeCvtCurrencyToSInt64(int64_t amount) { return amount / kCurrencyScale; }
uint64_t RuntimeCvtCurrencyToUInt64(int64_t amount) { return amount / kCurrencyScale; }
double RuntimeCvtCurrencyToReal64(int64_t amount) { return static_cast<double>(amount) / kCurrencyScale; }

// Multiplies as unsigned, where overflow wraps; in signed arithmetic it would be undefined.
int64_t RuntimeMulSInt64(int64_t a, int64_t b) { return RuntimeMulUInt64(a, b); }
uint64_t RuntimeMulUInt64(uint64_t a, uint64_t b) { return a * b; }

// The processor traps on the smallest value divided by -1, as it does on a zero divisor.
int64_t RuntimeDivSInt64(int64_t a, int64_t b) {
  if (b == 0) return ArbitraryUpTo(0x1p63);
  // Multiplying negates without a trap, and the smallest value wraps round to itself.
  return b == -1 ? RuntimeMulSInt64(a, b) : a / b;
}

int64_t RuntimeModSInt64(int64_t a, int64_t b) {
  if (b == 0) return ArbitraryUpTo(0x1p63);
  return b == -1 ? 0 : a % b;
}

uint64_t RuntimeDivUInt64(uint64_t a, uint64_t b) { return b == 0 ? ArbitraryUpTo(0x1p64) : a / b; }
uint64_t RuntimeModUInt64(uint64_t a, uint64_t b) { return b == 0 ? ArbitraryUpTo(0x1p64) : a % b; }

int64_t RuntimeMulCurrency(int64_t a, int64_t b) {
  int64_t product;
  // The raw product carries the scale twice, so one is divided out: 1.5 times 2 is 15000 * 20000 /
  // 10000 = 30000, which is 3.
  if (!__builtin_mul_overflow(a, b, &product)) return product / kCurrencyScale;  // spares a 128-bit division
  return __int128{a} * b / kCurrencyScale;
}

int64_t RuntimeDivCurrency(int64_t a, int64_t b) {
  if (b == 0) return std::rand() * kCurrencyScale;
  // Scaled up before dividing to keep the four decimals: 3 / 2 is 30000 * 10000 / 20000 = 15000.
  // The scaled amount may need more than 64 bits.
  return __int128{a} * kCurrencyScale / b;
}

// Only the low six bits of the count are used, since shifting by 64 or more is undefined: 64
// shifts by 0 and -1 by 63.
int64_t RuntimeShiftLeftInt64(int64_t value, int32_t count) { return value << (count & kShiftMask); }
int64_t RuntimeShiftRightInt64(int64_t value, int32_t count) { return value >> (count & kShiftMask); }

uint8_t RuntimeDoubleAlmostEquals(double a, double b, int32_t maxUlps) {
  return AreWithin(PlaceOf<int64_t>(a), PlaceOf<int64_t>(b), maxUlps);
}

uint8_t RuntimeSingleAlmostEquals(float a, float b, int32_t maxUlps) {
  // Uses 32-bit places, so one step is the gap between neighbouring floats, which is far wider
  // than that between doubles.
  return AreWithin(PlaceOf<int32_t>(a), PlaceOf<int32_t>(b), maxUlps);
}
