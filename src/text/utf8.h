// UTF-8 on raw bytes.

#pragma once

#include <cstdint>

namespace duzevu {

inline constexpr int kUTF8EncodeRoom = 5;

// Writes the code point and a zero byte, and returns the length without that byte: 0 from 0x200000 on.
constexpr int UTF8Encode(uint32_t code, char* out) {
  constexpr uint8_t kLeadBits[] = {0, 0x00, 0xC0, 0xE0, 0xF0};
  int length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : code < 0x200000 ? 4 : 0;
  out[length] = '\0';
  for (int i = length - 1; i > 0; --i, code >>= 6) out[i] = static_cast<char>(0x80 | (code & 0x3F));
  if (length > 0) out[0] = static_cast<char>(kLeadBits[length] | code);
  return length;
}

}  // namespace duzevu
