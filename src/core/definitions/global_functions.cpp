#include "core/definitions/global_functions.h"

#include <deque>

#include "base/immortal.h"
#include "core/definitions/registry.h"

namespace duzevu {
namespace {

Immortal<std::deque<PropertyMethod>> sIntrinsicFunctions;

}  // namespace

PropertyMethod& AppendIntrinsicFunction() { return sIntrinsicFunctions->emplace_back(); }

void RegisterIntrinsicFunction(const PropertyMethod& row) {
  RegisterLinkName(row.function);
  RegisterLinkName(row.setter);
}

int32_t CountIntrinsicFunctions() { return sIntrinsicFunctions->size(); }

const PropertyMethod* GetIntrinsicFunction(int32_t index) {
  return Verify(index >= 0 && index < CountIntrinsicFunctions(), "0") ? &(*sIntrinsicFunctions)[index] : nullptr;
}

const PropertyMethod* GetIntrinsicFunction(std::string_view name) {
  for (const PropertyMethod& row : *sIntrinsicFunctions) {
    if (row.name.Matches(name)) return &row;
  }
  return nullptr;
}

}  // namespace duzevu
