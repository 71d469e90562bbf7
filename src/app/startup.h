// The body of the start-up entry points, shared by every form of RuntimeInit so that the order of start-up reads in one
// place.

#pragma once

#include <cstdint>

#include "core/exceptions/stack.h"

namespace duzevu {

// In binary-coded decimal, the version of the desktop system whose services the platform layer supplies.
extern int32_t gMacSystemVersion;

// The body of every form of RuntimeInit. `entryFrame` is the frame of the program's entry code.
void RuntimeStartup(StackFrame* entryFrame);

}  // namespace duzevu
