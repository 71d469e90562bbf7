// What a debug build calls so that the development environment can stop, step and inspect it. The link is made at the
// first break; a program in which nothing breaks never connects. The flag gDebugBuild is in program.h.

#ifndef DUZEVU_DEBUGGER_H
#define DUZEVU_DEBUGGER_H

#include "duzevu/api.h"

// Marks a debug build, then starts the library as RuntimeInit does. The caller must outlast the program's run.
DUZEVU_API void DebugRuntimeInit(void);
// The development environment's host, a dotted address or a name, for the link made at the first break. Without a
// call, the link goes to 127.0.0.1.
DUZEVU_API void RemoteDebuggerStartup(stringStorage* address);
// Stops the program and serves the development environment until it resumes. The first call connects, and a program
// that finds no development environment within five seconds exits with status 1. Only in a debug build.
DUZEVU_API void RuntimeDebuggerBreak(void);
// The call before each statement: stops when a step or a breakpoint at the call says so.
DUZEVU_API void DebuggerHook(void);
// Stops at the next statement or loop pass.
DUZEVU_API void DebugBreakASAP(void);
// 0 stops at every raised exception, 1 at none, any other value goes back to what the development environment chose.
DUZEVU_API void BreakOnExceptions(int32_t mode);
// Closes the link and returns the exit status, as RuntimeExit does: the end of a debug build.
DUZEVU_API int32_t RuntimeDebuggerShutdown(void);
// Write to standard error: a length byte and the text; an address in hexadecimal.
DUZEVU_API void DebugLog(const uint8_t* text);
DUZEVU_API void DebugLogAddress(uintptr_t address);

#endif
