// The order in which the built-in engine sorts values: nulls first, then numbers by value (Currency among them), then
// Booleans, then texts (String objects by their text), then bytes, then dates, times and timestamps, each kind in its
// own order. Texts follow the collation of the system encoding: the cases and accented forms of a letter next to each
// other, the capital first.

#pragma once

#include <array>
#include <cstdint>

#include "database/select/row_source.h"

namespace duzevu {

// The rank of each byte.
extern const std::array<uint8_t, 256> macLexoMap;

// -1, 0 or 1. A type-18 value's bytes are its encoding (4 bytes, host order) followed by its text, as the sorted rows
// keep it.
int compareColumnValues(const ValueView& a, const ValueView& b);

}  // namespace duzevu
