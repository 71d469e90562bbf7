// Looking at the threads from outside: counts, and what the debugger shows.

#pragma once

#include "threads/scheduler.h"

namespace duzevu {

// Whether exactly `n` threads are neither suspended nor waiting for a lock.
bool AllThreadsButNAreSuspended(int32_t n);
// The threads that are not asleep, or may wake, and are not held up otherwise.
int32_t RunningThreadCount();
// The milliseconds until the first sleep ends; 0 when a thread can run now, and when none sleeps.
int64_t ThreadsMinSleepTime(bool excludeMain);

struct ThreadDescription {
  enum : int32_t { kSuspended = 1, kSleeping = 2, kWaiting = 4 };

  RuntimeThread* record;
  RuntimeObject* object;  // borrowed; Nil for the main thread
  int32_t state;          // 0 for a thread that can run
};

// The threads, newest first and so the main thread last. An index beyond them is a fatal assertion.
int32_t DebuggerThreadStackCount();
ThreadDescription DebuggerInspectThreadStack(int32_t index);

// The break frame of the thread that runs; each switch points it at the next thread's own.
extern StackFrame** gCurrentBreakFrame;

// Makes the frame the current thread's saved stack position while it is the thread that runs, whatever turns it takes.
// Inline, since a debug build's hook does it before every statement.
inline void DebuggerRegisterCurrentThreadBreak(StackFrame* frame) { *gCurrentBreakFrame = frame; }

}  // namespace duzevu
