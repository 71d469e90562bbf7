// A console program has no loop of its own: the Run event is the program, and asks for one pass at a time.

#pragma once

#include <cstdint>

namespace duzevu {

// Gives each of the library's services a turn, until one raises. Only the main thread may call it.
void EventLoopPass();

// A pass, which handles every queued event or at most one. On another thread than the main one, only a yield.
void ModalEvents(bool handleAll);

// Runs passes until shutdown is signalled, each inside the program's exception handler.
void mainloop();

// Calls the function through the application's compiled method "_CallFunctionWithExceptionHandling", and returns that
// method's result.
intptr_t CallFunctionWithExceptionHandling(void (*function)());

// Counts the sockets as they are made and go, and while any exists has the background tasks poll the pollables too.
// Start-up hands it to the sockets.
void CountSocketsForPolling(int32_t change);

// The part of a pass that the debugger depends on, for compiled loops.
void ServeDebugBuild();

}  // namespace duzevu
