// Time since the system started, and waiting in the kernel. It never runs backwards and does not wrap.

#pragma once

#include <poll.h>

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

// Stops the whole process until a descriptor is ready or the time is up, and returns whether one is. A signal may end
// the wait sooner. Code that should let other threads run uses threads/scheduler.h.
bool WaitInKernel(std::span<pollfd> descriptors, int64_t milliseconds);
// The same for the whole time, whatever signals come.
void SleepInKernel(int64_t milliseconds);

// What stands in for the system's time in the functions above.
class Clock {
 public:
  virtual int64_t Microseconds() = 0;
  // Takes the place of every wait that has a limit.
  virtual void Pass(int64_t milliseconds) = 0;

 protected:
  ~Clock() = default;
};

// Null brings the system's time back.
void SetClock(Clock* clock);

}  // namespace duzevu
