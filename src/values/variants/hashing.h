// The hashes of variants. Programs see them through Variant.Hash, and they decide which keys a Dictionary tells apart.

#pragma once

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "text/byte_compare.h"

namespace duzevu {

// Over whole 32-bit words, except that a value shorter than one is padded with zeros.
inline int32_t HashValueWords(const void* bytes, size_t length) {
  uint32_t word = 0;
  if (length > 0) std::memcpy(&word, bytes, std::min(length, sizeof word));
  uint32_t hash = std::rotl(word, 16);
  for (size_t i = 1; i < length / sizeof word; ++i) {
    std::memcpy(&word, static_cast<const char*>(bytes) + i * sizeof word, sizeof word);
    hash ^= word;
  }
  return hash;
}

template <class T>
int32_t HashBits(T value) {
  return HashValueWords(&value, sizeof value);
}

// Over the bytes as they are stored, ignoring ASCII case.
inline int32_t HashText(std::string_view bytes) {
  uint32_t hash = 0;
  for (char byte : bytes) hash = hash * 31 + static_cast<int8_t>(ASCIIToUpper(byte));
  return hash;
}

}  // namespace duzevu
