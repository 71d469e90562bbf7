// What raising learns about the code that a return address leads back into: the function's name for Stack, and the
// handler that covers the call. Decoding either takes far longer than a raise, so each is learnt once and kept until
// code comes or goes.

#pragma once

#include <cstdint>

#include "text/string.h"

namespace duzevu {

// Where a raise that passes the call goes on.
struct FrameHandler {
  enum Kind : uint8_t { kNone, kLandingPad, kMarked } kind = kNone;
  uintptr_t code = 0;
  int16_t frameOffset = 0;  // of a marked handler: where it wants the exception; 0 for nowhere
};

// Forgets everything once a shared object has been loaded or unloaded since the last call. Each raise begins with it.
void RefreshReturnAddresses();
// Forgets everything now, for a change that the loader does not see, such as a registered unwind entry.
void ForgetReturnAddresses();

// The name of the function that the address returns into; empty when it has none.
const string& FunctionNameAt(uintptr_t returnAddress);
// The handler that covers the call before the address.
FrameHandler HandlerAt(uintptr_t returnAddress);

}  // namespace duzevu
