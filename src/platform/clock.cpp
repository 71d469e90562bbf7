/*
 * Reads the time since the system started and waits in the kernel, unless SetClock has put a Clock
 * in place; then the readings come from its Microseconds and waits with a limit go to its Pass.
 */
#include "platform/clock.h"

#include <algorithm>
#include <climits>
#include <ctime>

#include "platform/file_descriptor.h"

namespace duzevu {
namespace {

constexpr int64_t kMicrosecondsPerSecond = 1'000'000;
constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

Clock* sClock = nullptr;

template <int64_t unitsPerSecond>
int64_t Read(clockid_t source) {
  timespec now;
  clock_gettime(source, &now);
  // Half a second at 60 units per second adds 500,000,000 * 60 / 1,000,000,000 = 30.
  return now.tv_sec * unitsPerSecond + now.tv_nsec * unitsPerSecond / kNanosecondsPerSecond;
}

bool Poll(std::span<pollfd> descriptors, int64_t milliseconds) {
  // The limit of poll is an int; a negative one passes through and waits without end.
  return poll(descriptors.data(), descriptors.size(), std::min<int64_t>(milliseconds, INT_MAX)) > 0;
}

}  // namespace

int64_t MonotonicMicroseconds() {
  return sClock ? sClock->Microseconds() : Read<kMicrosecondsPerSecond>(CLOCK_MONOTONIC);
}

int64_t MonotonicTicks() {
  if (sClock) [[unlikely]] {
    return sClock->Microseconds() * kTicksPerSecond / kMicrosecondsPerSecond;
  }
  return Read<kTicksPerSecond>(CLOCK_MONOTONIC_COARSE);
}

bool WaitInKernel(std::span<pollfd> descriptors, int64_t milliseconds) {
  if (!sClock || milliseconds <= 0) return Poll(descriptors, milliseconds);
  // The descriptors are still real ones, and are asked once without waiting before the clock moves
  // on.
  if (Poll(descriptors, 0)) return true;
  sClock->Pass(milliseconds);
  return false;
}

void SleepInKernel(int64_t milliseconds) {
  if (milliseconds <= 0) return;
  if (sClock) return sClock->Pass(milliseconds);
  timespec left = {milliseconds / 1000, milliseconds % 1000 * (kNanosecondsPerSecond / 1000)};
  // The rest of the time is written back to left, so a retry sleeps just that.
  RetryInterrupted([&] { return nanosleep(&left, &left); });
}

void SetClock(Clock* clock) { sClock = clock; }

}  // namespace duzevu
