// The list of the language's global functions, which start-up fills.

#pragma once

#include <span>

#include "core/definitions/members.h"

namespace duzevu {

// Appends to the list and registers the link names. The row keeps its address.
PropertyMethod& AddIntrinsicFunction(PropertyMethod row);
void AddIntrinsicFunctions(std::span<const PropertyMethod> rows);

int32_t CountIntrinsicFunctions();
// An index outside the list is reported and gives null.
const PropertyMethod* GetIntrinsicFunction(int32_t index);
// The first overload of that name, or null.
const PropertyMethod* GetIntrinsicFunction(std::string_view name);

}  // namespace duzevu
