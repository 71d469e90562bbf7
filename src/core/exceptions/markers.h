// Finding a handler among the markers that compiled code carries; duzevu/exceptions.h describes them.

#pragma once

#include <cstdint>
#include <optional>

namespace duzevu {

struct MarkedHandler {
  uintptr_t code;
  int16_t frameOffset;  // where the handler wants the exception; 0 for nowhere
};

// The handler of the innermost protected statement around the call that returns to this address.
std::optional<MarkedHandler> FindMarkedHandler(uintptr_t returnAddress);

}  // namespace duzevu
