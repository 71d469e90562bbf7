// Reading numbers from text. Each function reads as much as makes a number, and gives 0 when nothing does.

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/string.h"

namespace duzevu {

// Spaces, a sign and decimal digits. What is too large wraps.
int64_t uatoll(std::string_view text);
inline int32_t uatol(std::string_view text) { return uatoll(text); }

// White space, a sign and a decimal number with an optional exponent, or the word "Inf" or "NaN".
double uatod(std::string_view text);

// The language's Val: uatod, or a 32-bit integer after "&h", "&o" or "&b". `*error` tells whether the text as a whole
// is no number. That test allows commas and an exponent letter "d", at which the value stops.
double StringValHelper(const string& text, bool* error = nullptr);

// A Currency amount in ten-thousandths, read exactly from the form that amounts are written in: a minus sign or none,
// digits and at most four decimals. Nothing for any other text, or for an amount that no Currency holds.
std::optional<int64_t> ExactCurrency(std::string_view text);
// IsNumeric of a text, which may use the separators of the user's locale.
bool IsNumericText(const string& text);

}  // namespace duzevu
