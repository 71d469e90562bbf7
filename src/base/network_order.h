// Byte order under the names that stored formats and protocols are described in. The host is little-endian, so network
// order is always the reverse of its own.

#pragma once

#include <algorithm>
#include <cstdint>

#include "base/byte_order.h"

namespace duzevu {

constexpr int16_t SwapEndianShort(int16_t value) { return ByteSwapped(value); }
constexpr int32_t SwapEndianLong(int32_t value) { return ByteSwapped(value); }
constexpr uint32_t SwapEndianULong(uint32_t value) { return ByteSwapped(value); }
constexpr int64_t SwapEndianLongLong(int64_t value) { return ByteSwapped(value); }
constexpr double SwapEndianDouble(double value) { return ByteSwapped(value); }

constexpr int16_t uhtons(int16_t value) { return ByteSwapped(value); }
constexpr uint32_t uhtonl(uint32_t value) { return ByteSwapped(value); }
constexpr double uhtond(double value) { return ByteSwapped(value); }

// In network order.
inline void nstoreshort(void* to, int16_t value) { StoreBigEndian<int16_t>(to, value); }
inline void nstorelong(void* to, int32_t value) { StoreBigEndian<int32_t>(to, value); }
inline int16_t nloadshort(const void* from) { return LoadBigEndian<int16_t>(from); }
inline int32_t nloadlong(const void* from) { return LoadBigEndian<int32_t>(from); }

// In host order.
inline void hstoredouble8(void* to, double value) { StoreLittleEndian<double>(to, value); }
inline double hloaddouble8(const void* from) { return LoadLittleEndian<double>(from); }

// Reverse `count` bytes, in place or while copying them.
inline void swapBytes(void* bytes, size_t count) {
  std::reverse(static_cast<char*>(bytes), static_cast<char*>(bytes) + count);
}
inline void nstorebytes(void* to, const void* from, size_t count) {
  std::reverse_copy(static_cast<const char*>(from), static_cast<const char*>(from) + count, static_cast<char*>(to));
}

}  // namespace duzevu
