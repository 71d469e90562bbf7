// Between numbers and text. Nothing here raises: text that is no number reads as 0.

#ifndef DUZEVU_NUMBER_TEXT_H
#define DUZEVU_NUMBER_TEXT_H

#include "duzevu/api.h"

// Str, which is the same in every locale. A Single or Double gets seven digits.
DUZEVU_API stringStorage* StringStrInt8(int8_t value);
DUZEVU_API stringStorage* StringStrUInt8(uint8_t value);
DUZEVU_API stringStorage* StringStrInt16(int16_t value);
DUZEVU_API stringStorage* StringStrUInt16(uint16_t value);
DUZEVU_API stringStorage* StringStrInt32(int32_t value);
DUZEVU_API stringStorage* StringStrUInt32(uint32_t value);
DUZEVU_API stringStorage* StringStrInt64(int64_t value);
DUZEVU_API stringStorage* StringStrUInt64(uint64_t value);
DUZEVU_API stringStorage* StringStrSingle(float value);
DUZEVU_API stringStorage* StringStrDouble(double value);
DUZEVU_API stringStorage* StringStrCurrency(int64_t value);

// Format, with the separators of the user's locale.
DUZEVU_API stringStorage* StringFormat(double value, stringStorage* format);

// Val reads the number that a text starts with, CDbl the same in the user's notation, and CLong an integer without
// spaces or a plus sign before it. All know the prefixes "&h", "&o" and "&b".
DUZEVU_API double StringVal(stringStorage* text);
DUZEVU_API double runCDbl(stringStorage* text);
DUZEVU_API int64_t runCLong(stringStorage* text);

// Hex, Oct and Bin: the bits of the value in the width of its type. A Single or Double is first cut to an Integer.
DUZEVU_API stringStorage* RuntimeHexInt8(int8_t value);
DUZEVU_API stringStorage* RuntimeHexUInt8(uint8_t value);
DUZEVU_API stringStorage* RuntimeHexInt16(int16_t value);
DUZEVU_API stringStorage* RuntimeHexUInt16(uint16_t value);
DUZEVU_API stringStorage* RuntimeHex(int32_t value);
DUZEVU_API stringStorage* RuntimeHexUInt32(uint32_t value);
DUZEVU_API stringStorage* RuntimeHexInt64(int64_t value);
DUZEVU_API stringStorage* RuntimeHexUInt64(uint64_t value);
DUZEVU_API stringStorage* RuntimeHexSingle(float value);
DUZEVU_API stringStorage* RuntimeHexDouble(double value);
DUZEVU_API stringStorage* RuntimeOctInt8(int8_t value);
DUZEVU_API stringStorage* RuntimeOctUInt8(uint8_t value);
DUZEVU_API stringStorage* RuntimeOctInt16(int16_t value);
DUZEVU_API stringStorage* RuntimeOctUInt16(uint16_t value);
DUZEVU_API stringStorage* RuntimeOct(int32_t value);
DUZEVU_API stringStorage* RuntimeOctUInt32(uint32_t value);
DUZEVU_API stringStorage* RuntimeOctInt64(int64_t value);
DUZEVU_API stringStorage* RuntimeOctUInt64(uint64_t value);
DUZEVU_API stringStorage* RuntimeOctSingle(float value);
DUZEVU_API stringStorage* RuntimeOctDouble(double value);
DUZEVU_API stringStorage* RuntimeBinInt8(int8_t value);
DUZEVU_API stringStorage* RuntimeBinUInt8(uint8_t value);
DUZEVU_API stringStorage* RuntimeBinInt16(int16_t value);
DUZEVU_API stringStorage* RuntimeBinUInt16(uint16_t value);
DUZEVU_API stringStorage* RuntimeBin(int32_t value);
DUZEVU_API stringStorage* RuntimeBinUInt32(uint32_t value);
DUZEVU_API stringStorage* RuntimeBinInt64(int64_t value);
DUZEVU_API stringStorage* RuntimeBinUInt64(uint64_t value);
DUZEVU_API stringStorage* RuntimeBinSingle(float value);
DUZEVU_API stringStorage* RuntimeBinDouble(double value);

#endif
