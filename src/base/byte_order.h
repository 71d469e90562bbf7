// Numbers in a stated byte order, at any alignment. They work for integers and for reals.

#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace duzevu {

static_assert(std::endian::native == std::endian::little);

template <class T>
constexpr T ByteSwapped(T value) {
  static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 8);
  if constexpr (sizeof(T) == 2) return std::bit_cast<T>(__builtin_bswap16(std::bit_cast<uint16_t>(value)));
  if constexpr (sizeof(T) == 4) return std::bit_cast<T>(__builtin_bswap32(std::bit_cast<uint32_t>(value)));
  if constexpr (sizeof(T) == 8) return std::bit_cast<T>(__builtin_bswap64(std::bit_cast<uint64_t>(value)));
  return value;
}

template <class T>
T LoadLittleEndian(const void* from) {
  T value;
  std::memcpy(&value, from, sizeof value);
  return value;
}

template <class T>
T LoadBigEndian(const void* from) {
  return ByteSwapped(LoadLittleEndian<T>(from));
}

// The width is always spelled out: StoreBigEndian<uint16_t>(to, count).
template <class T>
void StoreLittleEndian(void* to, std::type_identity_t<T> value) {
  std::memcpy(to, &value, sizeof value);
}

template <class T>
void StoreBigEndian(void* to, std::type_identity_t<T> value) {
  StoreLittleEndian<T>(to, ByteSwapped(value));
}

// FourCharCode("TEXT"): the first character is the most significant byte.
constexpr uint32_t FourCharCode(const char (&text)[5]) {
  uint32_t code = 0;
  for (int i = 0; i < 4; ++i) code = code << 8 | static_cast<uint8_t>(text[i]);
  return code;
}

}  // namespace duzevu
