// Comparing bytes, as the library does for its own names and keys. The language compares by other rules.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/byte_order.h"
#include "platform/text/text_encoding.h"

namespace duzevu {

// The capital of an ASCII small letter; any other byte or code unit as it is.
template <class Unit>
constexpr Unit ASCIIToUpper(Unit unit) {
  return unit >= 'a' && unit <= 'z' ? unit - ('a' - 'A') : unit;
}

template <class Unit>
constexpr Unit ASCIIToLower(Unit unit) {
  return unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit;
}

// ASCIIToUpper on each byte of a word at once.
constexpr uint64_t ASCIIToUpperInWord(uint64_t word) {
  constexpr uint64_t kEachByte = 0x0101'0101'0101'0101;
  uint64_t low = word & (0x7F * kEachByte);
  uint64_t fromA = low + (0x80 - 'a') * kEachByte, pastZ = low + (0x80 - 'z' - 1) * kEachByte;
  return word - ((fromA & ~pastZ & ~word & (0x80 * kEachByte)) >> 2);
}

// Whether the `count` bytes at `a` and at `b` are the same. Names and keys are short, and a call to memcmp costs more
// than comparing them here a word at a time.
inline bool SameBytes(const char* a, const char* b, size_t count) {
  if (count >= 8) {
    for (size_t at = 0; at + 8 < count; at += 8) {
      if (LoadLittleEndian<uint64_t>(a + at) != LoadLittleEndian<uint64_t>(b + at)) return false;
    }
    return LoadLittleEndian<uint64_t>(a + count - 8) == LoadLittleEndian<uint64_t>(b + count - 8);
  }
  if (count >= 4) {
    return LoadLittleEndian<uint32_t>(a) == LoadLittleEndian<uint32_t>(b) &&
           LoadLittleEndian<uint32_t>(a + count - 4) == LoadLittleEndian<uint32_t>(b + count - 4);
  }
  for (size_t at = 0; at < count; ++at) {
    if (a[at] != b[at]) return false;
  }
  return true;
}

// The capital of a MacRoman letter.
uint8_t utoupper(uint8_t byte);

// Whether texts of one length match once their ASCII letters are folded.
bool EqualFoldingASCII(std::string_view a, std::string_view b);

// Whether the texts match once their ASCII letters are folded. Most that match, match byte for byte.
inline bool EqualIgnoringASCIICase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (SameBytes(a.data(), b.data(), a.size()) || EqualFoldingASCII(a, b));
}

// Negative, 0 or positive. Texts of one length compare as unsigned code units of the encoding and fold ASCII letters
// only, which keeps equality in step with StringMap's hash. Others compare as signed bytes and fold through utoupper.
int CompareBytes(std::string_view a, std::string_view b, bool ignoreCase, TextEncoding encoding = kEncodingASCII);

// Whether no byte is 0x80 or more.
bool ContainsOnlyLowBytes(std::string_view bytes);

}  // namespace duzevu
