// Numbers as decimal text, tagged ASCII, in the same way in every locale.

#pragma once

#include <cstdint>

#include "text/string.h"

namespace duzevu {

string ulltoa(int64_t value);
string uulltoa(uint64_t value);
inline string ultoa(int32_t value) { return ulltoa(value); }
// Writes the digits and a zero byte: at most 11 bytes.
void ultoa(char* out, uint32_t value);

// A Currency, which counts ten-thousandths, without trailing zeros.
string CurrencyToString(int64_t value);

// As printf's "%e" or "%g".
string udtoa(double value, bool exponential);

enum class FormatStyle { kGeneral = -1, kScientific = 0, kFixed = 1 };

// With `digits` decimals in the fixed style, else with that many significant digits, as in "1.50e+3". There is no
// negative zero; what is not finite is "NaN", "Inf" or "-Inf".
string FormatDigits(FormatStyle style, uint32_t digits, double value);

// With `digits` significant digits, or decimals below 1. The general style is fixed from 0.00001 to 1000000 and
// scientific outside. The fixed style drops trailing zeros, the scientific keeps them. The defaults are those of Str.
string DoubleToString(double value, FormatStyle style = FormatStyle::kGeneral, uint32_t digits = 7);

}  // namespace duzevu
