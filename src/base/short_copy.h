// Copying a few bytes, as most words of text are, without a call.

#pragma once

#include <cstdint>
#include <cstring>

namespace duzevu {

// Up to sixteen bytes are moved as two words that may overlap; longer runs go to memcpy. Reads and writes no byte
// beyond `length`.
[[gnu::always_inline]] inline void CopyShortBytes(void* to, const void* from, size_t length) {
  auto* target = static_cast<uint8_t*>(to);
  auto* source = static_cast<const uint8_t*>(from);
  auto twoWords = [&]<class Word>(Word) {
    Word first, last;
    std::memcpy(&first, source, sizeof first);
    std::memcpy(&last, source + length - sizeof last, sizeof last);
    std::memcpy(target, &first, sizeof first);
    std::memcpy(target + length - sizeof last, &last, sizeof last);
  };
  if (length > 16) return static_cast<void>(std::memcpy(target, source, length));
  if (length >= 8) return twoWords(uint64_t{});
  if (length >= 4) return twoWords(uint32_t{});
  if (length == 0) return;
  target[0] = source[0], target[length / 2] = source[length / 2], target[length - 1] = source[length - 1];
}

}  // namespace duzevu
