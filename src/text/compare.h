// Comparing raw Unicode text as the language does. For strings, see RuntimeStringCompare and StringStrCompare.

#pragma once

#include <string_view>

#include "duzevu/string_functions.h"

namespace duzevu {

// -1, 0 or 1, by code points or by 16-bit units; a text comes before those that start with it.
int UTF8StringCompare(std::string_view a, std::string_view b, bool ignoreCase);
int UCS2StringCompare(std::string_view a, std::string_view b, bool ignoreCase);

}  // namespace duzevu
