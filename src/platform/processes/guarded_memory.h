// Copying bytes at addresses that an outside party named, which may not be mapped. The kernel does the copy, so a bad
// address fails the call instead of raising a fault in the process.

#pragma once

#include <cstddef>

namespace duzevu {

// Whether all `count` bytes were copied. A failure may leave part of the target written.
bool GuardedRead(void* to, const void* from, size_t count);
bool GuardedWrite(void* to, const void* from, size_t count);

}  // namespace duzevu
