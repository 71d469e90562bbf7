// The list of the language's global functions, which start-up fills.

#pragma once

#include "core/definitions/members.h"

namespace duzevu {

// Hands over the function that writes the whole list, once; it runs when something first reads the list or the name
// table, and the rows' link names take their place in the name table now.
void WriteIntrinsicFunctionsLater(void (*write)());

// Appends a row that `fill` writes in its place, then registers its link names. The row keeps its address.
template <class Fill>
PropertyMethod& AddIntrinsicFunction(Fill fill);

int32_t CountIntrinsicFunctions();
// An index outside the list is reported and gives null.
const PropertyMethod* GetIntrinsicFunction(int32_t index);
// The first overload of that name, or null.
const PropertyMethod* GetIntrinsicFunction(std::string_view name);

// An empty row at the end of the list.
PropertyMethod& AppendIntrinsicFunction();
void RegisterIntrinsicFunction(const PropertyMethod& row);

template <class Fill>
PropertyMethod& AddIntrinsicFunction(Fill fill) {
  PropertyMethod& row = AppendIntrinsicFunction();
  fill(row);
  RegisterIntrinsicFunction(row);
  return row;
}

}  // namespace duzevu
