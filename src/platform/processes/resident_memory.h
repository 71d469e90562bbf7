// How much memory the process holds, for the Runtime module's memory figures.

#pragma once

#include <cstdint>

namespace duzevu {

// The bytes of memory that this process alone keeps resident; 0 when the system does not say.
uint64_t PrivateResidentBytes();

}  // namespace duzevu
