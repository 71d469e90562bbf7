/*
 * Gives any two column values a total order for sorting. compareColumnValues settles common pairs
 * of one type directly; otherwise it reduces each value to a Kind, lets differing kinds decide,
 * and passes equal kinds to the comparison for numbers, texts or bytes. Nothing here keeps state,
 * and each comparison yields -1, 0 or 1.
 */
#include "database/select/collation.h"

#include <cmath>
#include <cstring>

namespace duzevu {

// CompareTexts looks up each byte here and compares the ranks; two bytes given the same rank would
// count as equal there.
const std::array<uint8_t, 256> macLexoMap = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12,
    0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x22, 0x23, 0x28, 0x29, 0x2A,
    0x2B, 0x2C, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x58, 0x5A, 0x5E, 0x60, 0x6A, 0x6E, 0x70, 0x72, 0x7D, 0x7F,
    0x81, 0x83, 0x85, 0x89, 0x99, 0x9B, 0x9D, 0x9F, 0xA2, 0xA4, 0xAE, 0xB0, 0xB2, 0xB4, 0xB8, 0xBA, 0xBB, 0xBC, 0xBD,
    0xBE, 0xBF, 0x4F, 0x59, 0x5C, 0x5F, 0x65, 0x6B, 0x6F, 0x71, 0x77, 0x7E, 0x80, 0x82, 0x84, 0x87, 0x90, 0x9A, 0x9C,
    0x9E, 0xA0, 0xA3, 0xA9, 0xAF, 0xB1, 0xB3, 0xB5, 0xB9, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0x4C, 0x4E, 0x5B, 0x61, 0x86,
    0x8D, 0xA8, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x5D, 0x66, 0x67, 0x68, 0x69, 0x79, 0x7A, 0x7B, 0x7C, 0x88, 0x91,
    0x92, 0x93, 0x94, 0x95, 0xAA, 0xAB, 0xAC, 0xAD, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xA1, 0xCC, 0xCD, 0xCE,
    0xCF, 0xD0, 0xD1, 0x56, 0x8F, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0x57, 0x96, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0x24, 0x25, 0xE7, 0x21, 0x4A, 0x4D, 0x8E, 0x97, 0x98, 0xE8,
    0xE9, 0x26, 0x27, 0x2D, 0x2E, 0xEA, 0xEB, 0xB6, 0xB7, 0xEC, 0xED, 0xEE, 0xEF, 0x6C, 0x6D, 0xF0, 0xF1, 0xF2, 0xF3,
    0xF4, 0x4B, 0x63, 0x49, 0x64, 0x62, 0x73, 0x75, 0x76, 0x74, 0x8A, 0x8C, 0xF5, 0x8B, 0xA5, 0xA7, 0xA6, 0x78, 0xF6,
    0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

namespace {

// The enumerators stand in sorting order, because values of different kinds are ordered by
// comparing these numbers. Moving one changes the order of mixed columns.
enum Kind { kNull, kNumber, kBoolean, kText, kBytes, kDate, kTime, kTimeStamp };

// Fixed-size types without data are nulls. Texts and byte values keep their kind even when empty,
// so an empty text sorts after every number rather than among the nulls.
Kind KindOf(const ValueView& value) {
  switch (value.type) {
    case kDBTypeShort:
    case kDBTypeLong:
    case kDBTypeFloat:
    case kDBTypeDouble:
    case kDBTypeCurrency:
    case kDBTypeInt64: return value.data ? kNumber : kNull;
    case kDBTypeBoolean: return value.data ? kBoolean : kNull;
    case kDBTypeText:
    case kDBTypeString:
    case kDBTypeStringObject: return kText;
    case kDBTypeBinary:
    case kDBTypeBlob:
    case kDBTypeBytes: return kBytes;
    case kDBTypeDate: return value.data ? kDate : kNull;
    case kDBTypeTime: return value.data ? kTime : kNull;
    case kDBTypeTimeStamp: return value.data ? kTimeStamp : kNull;
    default: return kNull;
  }
}

template <class T>
T Read(const ValueView& value) {
  T number;
  std::memcpy(&number, value.data, sizeof number);
  return number;
}

// Integers and Currency exactly, as ten-thousandths; the rest as long double, which holds every 64-bit integer.
struct Number {
  bool exact;
  // Wider than 64 bits because the largest 64-bit integer times 10000 would not fit in 64.
  __int128 scaled;
  long double real;
};

// On the common scale a Long of 3 becomes 30000, which equals a Currency holding 30000, that is
// 3.0000.
Number NumberOf(const ValueView& value) {
  switch (value.type) {
    case kDBTypeShort: return {true, Read<int16_t>(value) * __int128(10000), 0};
    case kDBTypeLong: return {true, Read<int32_t>(value) * __int128(10000), 0};
    case kDBTypeInt64: return {true, Read<int64_t>(value) * __int128(10000), 0};
    case kDBTypeCurrency: return {true, Read<int64_t>(value), 0};
    case kDBTypeFloat: return {false, 0, Read<float>(value)};
    default: return {false, 0, Read<double>(value)};
  }
}

long double RealOf(const Number& number) {
  return number.exact ? static_cast<long double>(number.scaled) / 10000 : number.real;
}

// Compares instead of subtracting, since a difference such as 2000000000 - (-2000000000) overflows
// 32 bits.
template <class T>
int Order(T a, T b) {
  return (a > b) - (a < b);
}

int CompareNumbers(const ValueView& a, const ValueView& b) {
  Number x = NumberOf(a), y = NumberOf(b);
  // Two exact numbers never pass through floating point, so neighbouring large integers stay
  // distinct. One inexact operand brings both to long double.
  if (x.exact && y.exact) return Order(x.scaled, y.scaled);
  long double p = RealOf(x), q = RealOf(y);
  // Not-a-number comes first, so that the order stays total.
  if (std::isnan(p) || std::isnan(q)) return Order(!std::isnan(p), !std::isnan(q));
  return Order(p, q);
}

std::string_view TextOf(const ValueView& value) {
  std::string_view bytes = value.Bytes();
  // Skips the encoding in front of the text, so that equal texts in differently marked encodings
  // are not ordered by that mark. The minimum guards a value shorter than 4 bytes, for which
  // remove_prefix would be undefined.
  if (value.type == kDBTypeStringObject) bytes.remove_prefix(std::min<size_t>(bytes.size(), sizeof(uint32_t)));
  return bytes;
}

// The first differing rank decides, even when it is only a matter of case: "Ab" comes before "aa".
// When one text begins the other, the shorter comes first, as "ab" before "abc".
int CompareTexts(std::string_view a, std::string_view b) {
  size_t common = std::min(a.size(), b.size());
  for (size_t at = 0; at < common; ++at) {
    uint8_t x = macLexoMap[static_cast<uint8_t>(a[at])], y = macLexoMap[static_cast<uint8_t>(b[at])];
    if (x != y) return x > y ? 1 : -1;
  }
  return Order(a.size(), b.size());
}

// Unsigned bytes, then length; big-endian date fields thereby compare field by field.
int CompareBytes(std::string_view a, std::string_view b) {
  size_t common = std::min(a.size(), b.size());
  // memcmp is skipped for a zero length, where a pointer may be null; its result may be any
  // positive or negative number and is brought to -1 or 1 below.
  int order = common ? std::memcmp(a.data(), b.data(), common) : 0;
  return order ? Order(order, 0) : Order(a.size(), b.size());
}

}  // namespace

int compareColumnValues(const ValueView& a, const ValueView& b) {
  // The common cases first: two values of one kind that need no conversion.
  if (a.type == b.type && a.data && b.data) {
    // String objects are absent here because their bytes begin with the encoding; they take the
    // longer way through TextOf.
    switch (a.type) {
      case kDBTypeLong: return Order(Read<int32_t>(a), Read<int32_t>(b));
      case kDBTypeInt64:
      case kDBTypeCurrency: return Order(Read<int64_t>(a), Read<int64_t>(b));
      case kDBTypeText:
      case kDBTypeString: return CompareTexts(a.Bytes(), b.Bytes());
    }
  }
  Kind x = KindOf(a), y = KindOf(b);
  // The number 5 comes before the text "1" whatever they contain, since no conversion between
  // kinds is tried.
  if (x != y) return Order(x, y);
  switch (x) {
    case kNull: return 0;
    case kNumber: return CompareNumbers(a, b);
    // Any nonzero byte counts as true, and false comes first.
    case kBoolean: return Order(a.data[0] != 0, b.data[0] != 0);
    case kText: return CompareTexts(TextOf(a), TextOf(b));
    default: return CompareBytes(a.Bytes(), b.Bytes());
  }
}

}  // namespace duzevu
