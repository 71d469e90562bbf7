// Length-prefixed texts, the form that plug-ins still exchange for short names.

#pragma once

#include <cstdint>
#include <cstring>

namespace duzevu {

// Copies the length byte and that many bytes; the caller provides the room.
inline void pstrcpy(uint8_t* to, const uint8_t* from) { std::memmove(to, from, 1 + from[0]); }

}  // namespace duzevu
