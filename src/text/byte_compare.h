// Comparing bytes, as the library does for its own names and keys. The language compares by other rules.

#pragma once

#include <cstdint>
#include <string_view>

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

// The capital of a MacRoman letter.
uint8_t utoupper(uint8_t byte);

bool EqualIgnoringASCIICase(std::string_view a, std::string_view b);

// Negative, 0 or positive. Texts of one length compare as unsigned code units of the encoding and fold ASCII letters
// only, which keeps equality in step with StringMap's hash. Others compare as signed bytes and fold through utoupper.
int CompareBytes(std::string_view a, std::string_view b, bool ignoreCase, TextEncoding encoding = kEncodingASCII);

// Whether no byte is 0x80 or more.
bool ContainsOnlyLowBytes(std::string_view bytes);

}  // namespace duzevu
