// Cooperative threads, as the rest of the library uses them. Exactly one runs at a time and keeps the processor until
// it calls something here, so nothing in the library takes a lock. When no thread can run, the process sleeps in the
// kernel; when none ever could again, it reports the deadlock and exits with status 1.
//
// Anything can happen during a switch: hold a Ref to what is needed afterwards. The functions that switch return false
// in a thread that has been killed, after raising ThreadEndException, and the caller then leaves at once.

#pragma once

#include <cstddef>
#include <cstdint>

#include "core/exceptions/stack.h"
#include "duzevu/threads.h"
#include "platform/processes/clock.h"

namespace duzevu {

class RuntimeThread {
 public:
  // The frame in which the thread last switched, or at which the debugger stopped it.
  virtual StackFrame* SavedStackPosition() const = 0;
  // Its outermost frame.
  virtual const void* StackTop() const = 0;

 protected:
  ~RuntimeThread() = default;
};

RuntimeThread* GetMainThread();
RuntimeThread* GetCurrentRuntimeThread();
// Whether this is the main thread, which alone runs the loop.
bool CurrentThreadHandlesEvents();
bool HasMultipleThreads();

// The clock of sleeps and time limits, which moves a tick at a time.
inline int64_t TickMilliseconds() { return MonotonicTicks() * 1000 / kTicksPerSecond; }

// ---- Switching ----

// YieldToNextThread with a result.
bool SwitchToNextThread();
bool ThreadSleepCurrent(int32_t milliseconds);
// Lets the other threads run until the descriptor has one of the poll events, has failed, or the time is up. It may
// return sooner, so try the descriptor and wait again. To keep the other threads still, use WaitInKernel.
bool WaitForDescriptor(int descriptor, short events, int64_t milliseconds = kNoTimeLimit);
// A fatal assertion: threads are never switched behind the program's back.
void ThreadYieldAsNeeded();

// Gives the current thread `size` bytes below its outermost frame, for RuntimeStackCheck and for raising.
void InitStackChecker(size_t size, const void* top);

// No switch happens in between, unless the thread blocks or finishes and so leaves no choice.
void DebuggerSuspendThreadDispatcher();
void DebuggerResumeThreadDispatcher();

}  // namespace duzevu
