// Running code that, on a fault, might take far more memory than the machine should give a test.

#pragma once

#include <cstddef>
#include <functional>

namespace duzevu {

// Runs the check in a child process that may take at most `bytes` more memory than it starts with. True when the
// check holds; false when it fails, crashes, or reaches for more memory than that.
bool HoldsWithinMemory(size_t bytes, const std::function<bool()>& check);

// The bytes of the heap that are handed out now.
size_t HeapInUse();

}  // namespace duzevu
