// Small numbers packed into the bytes of a string.

#pragma once

#include <cstdint>

#include "base/byte_order.h"
#include "text/encodings.h"

namespace duzevu {

// The fields of a saved file reference: 16-bit ones are little-endian, 32-bit ones big-endian. The bytes are tagged
// ASCII, so that joining them to text in an 8-bit encoding converts nothing.
inline string WriteShortAsBits(int16_t value) {
  char bytes[sizeof value];
  StoreLittleEndian<int16_t>(bytes, value);
  return {{bytes, sizeof bytes}, kEncodingASCII};
}

inline string WriteLongAsBits(int32_t value) {
  char bytes[sizeof value];
  StoreBigEndian<int32_t>(bytes, value);
  return {{bytes, sizeof bytes}, kEncodingASCII};
}

inline int16_t ReadShortAsBits(const void* bytes) { return LoadLittleEndian<int16_t>(bytes); }
inline int32_t ReadLongAsBits(const void* bytes) { return LoadBigEndian<int32_t>(bytes); }

inline string FourCharCodeToString(uint32_t code) { return WriteLongAsBits(code).Tagged(kEncodingMacRoman); }

// '????' unless the text is exactly four MacRoman characters.
inline uint32_t StringToFourCharCode(const string& text) {
  string bytes = ConvertEncoding(text, kEncodingMacRoman);
  return bytes.Length() == 4 ? LoadBigEndian<uint32_t>(bytes.CString()) : FourCharCode("????");
}

}  // namespace duzevu
