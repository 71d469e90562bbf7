// Time since the system started, and waiting in the kernel. It never runs backwards and does not wrap.

#pragma once

#include <poll.h>

#include <atomic>
#include <cstdint>
#include <span>

namespace duzevu {

inline constexpr int64_t kTicksPerSecond = 60;
inline constexpr int64_t kNoTimeLimit = -1;

int64_t MonotonicMicroseconds();
// Much cheaper than the microseconds, and up to one of the kernel's own ticks behind them.
int64_t MonotonicTicks();
// The ticks as programs and plug-ins see them, which do wrap.
inline uint32_t TickCount() { return MonotonicTicks(); }

// Raised at least once a tick, so that code that acts once a tick can skip the clock until then. A thread of its own
// raises it just after each tick of the system's time begins, once StartTickSignal has run; a stand-in clock raises it
// whenever its time moves. Taking it lowers it. The flag only says that a tick may have passed: compare the ticks.
// Compiled loops take it on every turn, so it is the library's own symbol, reached without the symbol table, and has
// a cache line to itself, which only the raising thread writes to between ticks. Only the library takes it.
struct alignas(64) TickSignal {
  std::atomic<bool> raised = true;
};
[[gnu::visibility("hidden")]] extern TickSignal gTickSignal;
inline bool TakeTickSignal() {
  if (!gTickSignal.raised.load(std::memory_order_relaxed)) [[likely]]
    return false;
  gTickSignal.raised.store(false, std::memory_order_relaxed);
  return true;
}
void RaiseTickSignal();
// Starts the thread, once in a process and again in a child made by fork, and returns whether it runs. Where no thread
// can be made, as when the process or its user is at a limit, nothing raises the signal each tick.
bool StartTickSignal();

// Stops the whole process until a descriptor is ready or the time is up, and returns whether one is. A signal may end
// the wait sooner. Code that should let other threads run uses threads/scheduler.h.
bool WaitInKernel(std::span<pollfd> descriptors, int64_t milliseconds);
// The same with a limit in microseconds, for a wait that is to end close to a deadline rather than on the next whole
// millisecond after it. A stand-in clock passes whole milliseconds, rounded up.
bool WaitInKernelMicroseconds(std::span<pollfd> descriptors, int64_t microseconds);
// The same for the whole time, whatever signals come.
void SleepInKernel(int64_t milliseconds);

// What stands in for the system's time in the functions above.
class Clock {
 public:
  virtual int64_t Microseconds() = 0;
  // Takes the place of every wait that has a limit. Moving the time raises the tick signal.
  virtual void Pass(int64_t milliseconds) = 0;

 protected:
  ~Clock() = default;
};

// Null brings the system's time back.
void SetClock(Clock* clock);

}  // namespace duzevu
