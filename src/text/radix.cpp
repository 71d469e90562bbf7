#include "text/radix.h"

#include "base/real_to_integer.h"
#include "duzevu/number_text.h"

namespace duzevu {

uint32_t RadixVal(std::string_view digits, uint32_t radix, bool* error) {
  uint32_t value = 0;
  bool skipped = false;
  for (char digit : digits) {
    if (DigitValue(digit) < radix) {
      value = value * radix + DigitValue(digit);
    } else {
      skipped = true;
    }
  }
  if (error) *error = skipped;
  return value;
}

string RadixToString(uint64_t value, int bitsPerDigit) {
  char digits[64];
  char* first = std::end(digits);
  do {
    *--first = kHexDigits[value & ((1 << bitsPerDigit) - 1)];
    value >>= bitsPerDigit;
  } while (value != 0);
  return {{first, std::end(digits)}, kEncodingASCII};
}

string ultohexa(uint32_t value) {
  constexpr uint64_t kNinthDigit = uint64_t{1} << 32;  // keeps the leading zeros
  return mid(HexToString(kNinthDigit | value), 1);
}

}  // namespace duzevu

using namespace duzevu;

#define DEFINE_RADIX_FUNCTION(Radix, Suffix, Type) \
  stringStorage* Runtime##Radix##Suffix(Type value) { return Radix##ToString(value).ExtractStringStorage(); }

#define DEFINE_RADIX_FUNCTIONS(Radix)                                                           \
  DEFINE_RADIX_FUNCTION(Radix, Int8, int8_t)                                                    \
  DEFINE_RADIX_FUNCTION(Radix, UInt8, uint8_t)                                                  \
  DEFINE_RADIX_FUNCTION(Radix, Int16, int16_t)                                                  \
  DEFINE_RADIX_FUNCTION(Radix, UInt16, uint16_t)                                                \
  DEFINE_RADIX_FUNCTION(Radix, , int32_t)                                                       \
  DEFINE_RADIX_FUNCTION(Radix, UInt32, uint32_t)                                                \
  DEFINE_RADIX_FUNCTION(Radix, Int64, int64_t)                                                  \
  DEFINE_RADIX_FUNCTION(Radix, UInt64, uint64_t)                                                \
  stringStorage* Runtime##Radix##Single(float value) { return Runtime##Radix(Trunc32(value)); } \
  stringStorage* Runtime##Radix##Double(double value) { return Runtime##Radix(Trunc32(value)); }

DEFINE_RADIX_FUNCTIONS(Hex)
DEFINE_RADIX_FUNCTIONS(Oct)
DEFINE_RADIX_FUNCTIONS(Bin)
