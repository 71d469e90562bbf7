// Reals to integers, toward zero. A C++ cast is undefined out of range; these say what happens there.

#pragma once

#include <cstdint>

namespace duzevu {

// Out of range and NaN give the smallest value, as the processor's conversion does.
constexpr int32_t Trunc32(double x) { return x > -0x1p31 - 1 && x < 0x1p31 ? static_cast<int32_t>(x) : INT32_MIN; }
constexpr int64_t Trunc64(double x) { return x >= -0x1p63 && x < 0x1p63 ? static_cast<int64_t>(x) : INT64_MIN; }

// Out of range gives the nearer end, NaN gives 0.
constexpr uint32_t Saturate32Unsigned(double x) {
  return x >= 0x1p32 ? UINT32_MAX : x > 0 ? static_cast<uint32_t>(x) : 0;
}

// Exact up to 2^64; a negative value gives its two's complement.
constexpr uint64_t Trunc64Unsigned(double x) {
  return x >= 0x1p63 ? static_cast<uint64_t>(Trunc64(x - 0x1p63)) + (uint64_t{1} << 63) : Trunc64(x);
}

}  // namespace duzevu
