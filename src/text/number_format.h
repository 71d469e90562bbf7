// Numbers as the user's locale writes them, and the patterns of Format:
//
//   0 #    a digit; where the number has none, 0 writes a zero and # nothing
//   . ,    the decimal separator; thousands separators throughout
//   + -    the sign, always or only when negative: no other character writes one
//   % ( )  themselves; % also multiplies by 100
//   E e    the exponent; a following - leaves out its plus sign
//   \      the next character as it is; any character not named here is dropped
//   ;      parts the patterns for positive numbers, negative numbers and zero

#pragma once

#include <string_view>

#include "text/string.h"

namespace duzevu {

// Fills those that are not null, in UTF-8. The locale is read once in a run.
void GetDigitSeparators(string* thousands, string* decimal, string* dateSeparator = nullptr,
                        string* timeSeparator = nullptr);

// CStr of a real number: Str, with the locale's decimal separator.
string DoubleToLocalString(double value);

// The part of a format that serves numbers of this sign (1, -1 or 0).
std::string_view SelectFormatSection(int sign, std::string_view format);

// The result is in the format's encoding, or in UTF-8 when that cannot hold the separators.
string FormatNumber(double value, const string& format);

}  // namespace duzevu
