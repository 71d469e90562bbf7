// Integers in base 16, 8 and 2.

#pragma once

#include <cstdint>
#include <string_view>

#include "text/string.h"

namespace duzevu {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";
inline constexpr uint32_t kNotADigit = 16;

// The value of a hexadecimal digit of either case, or kNotADigit.
constexpr uint32_t DigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return digit >= 'a' && digit <= 'f' ? digit - 'a' + 10 : kNotADigit;
}

// The low 32 bits of the number. A byte that is no digit is skipped, and `*error` tells whether there was one.
uint32_t RadixVal(std::string_view digits, uint32_t radix, bool* error);
inline uint32_t HexVal(std::string_view digits, bool* error = nullptr) { return RadixVal(digits, 16, error); }
inline uint32_t OctVal(std::string_view digits, bool* error = nullptr) { return RadixVal(digits, 8, error); }
inline uint32_t BinVal(std::string_view digits, bool* error = nullptr) { return RadixVal(digits, 2, error); }

// Capital digits without leading zeros.
string RadixToString(uint64_t value, int bitsPerDigit);

// The value's type gives the width of a negative one: an int8_t of -1 is "FF".
template <class Integer>
string HexToString(Integer value) {
  return RadixToString(std::make_unsigned_t<Integer>(value), 4);
}
template <class Integer>
string OctToString(Integer value) {
  return RadixToString(std::make_unsigned_t<Integer>(value), 3);
}
template <class Integer>
string BinToString(Integer value) {
  return RadixToString(std::make_unsigned_t<Integer>(value), 1);
}

// Always eight digits.
string ultohexa(uint32_t value);

}  // namespace duzevu
