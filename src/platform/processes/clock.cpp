/*
 * Reads the system's monotonic clocks and waits with poll, ppoll and nanosleep. Once SetClock has
 * installed another clock, time is read from that one, and waits with a limit are passed to it.
 * Separately, the thread that StartTickSignal makes sleeps until each new tick and raises the
 * shared flag.
 */
#include "platform/processes/clock.h"

#include <pthread.h>
#include <algorithm>
#include <climits>
#include <csignal>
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
  // Both parts are scaled separately to stay in range: 2 s and 500,000,000 ns at 60 units a second
  // give 120 + 30 = 150.
  return now.tv_sec * unitsPerSecond + now.tv_nsec * unitsPerSecond / kNanosecondsPerSecond;
}

bool Poll(std::span<pollfd> descriptors, int64_t milliseconds) {
  // A negative limit passes through and means no limit to poll.
  return poll(descriptors.data(), descriptors.size(), std::min<int64_t>(milliseconds, INT_MAX)) > 0;
}

enum class Ticking { kNotYet, kByThread, kNoThread };
Ticking sTicking = Ticking::kNotYet;

// Wakes just after the coarse clock, which the ticks read, has entered each new tick.
[[noreturn]] void* RaiseTickSignalEachTick(void*) {
  timespec resolution;
  clock_getres(CLOCK_MONOTONIC_COARSE, &resolution);
  int64_t lag = resolution.tv_sec * kNanosecondsPerSecond + resolution.tv_nsec;
  for (;;) {
    int64_t tick = Read<kTicksPerSecond>(CLOCK_MONOTONIC_COARSE) + 1;
    // Rounded up, since a nanosecond early would still read as the old tick: tick 1 starts at
    // 16,666,667 ns, not 16,666,666. The lag allows for the coarse clock being behind by up to its
    // resolution.
    int64_t wake =
        tick * kNanosecondsPerSecond / kTicksPerSecond + (tick * kNanosecondsPerSecond % kTicksPerSecond != 0) + lag;
    timespec at = {wake / kNanosecondsPerSecond, wake % kNanosecondsPerSecond};
    // The time is absolute, so an interrupted sleep resumes towards the same moment.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
    }
    RaiseTickSignal();
  }
}

}  // namespace

TickSignal gTickSignal;

void RaiseTickSignal() { gTickSignal.raised.store(true, std::memory_order_relaxed); }

bool StartTickSignal() {
  // A failure is remembered too, and not tried again in this process.
  if (sTicking != Ticking::kNotYet) return sTicking == Ticking::kByThread;
  static bool once = [] {
    // A child has none of its parent's threads.
    pthread_atfork(nullptr, nullptr, [] {
      sTicking = Ticking::kNotYet;
      RaiseTickSignal();
    });
    return true;
  }();
  (void)once;
  // The thread takes no signal, which the program's own threads are there to take.
  sigset_t all, previous;
  sigfillset(&all);
  // A new thread inherits its creator's mask, so everything is blocked just while it is made.
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  pthread_t thread;
  bool started = pthread_create(&thread, nullptr, RaiseTickSignalEachTick, nullptr) == 0;
  if (started) pthread_detach(thread);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  sTicking = started ? Ticking::kByThread : Ticking::kNoThread;
  return started;
}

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
  if (Poll(descriptors, 0)) return true;
  sClock->Pass(milliseconds);
  return false;
}

bool WaitInKernelMicroseconds(std::span<pollfd> descriptors, int64_t microseconds) {
  // 1001 microseconds become 2 milliseconds; a negative limit becomes 0.
  if (sClock || microseconds <= 0) return WaitInKernel(descriptors, (std::max<int64_t>(microseconds, 0) + 999) / 1000);
  timespec limit = {microseconds / kMicrosecondsPerSecond,
                    microseconds % kMicrosecondsPerSecond * (kNanosecondsPerSecond / kMicrosecondsPerSecond)};
  return ppoll(descriptors.data(), descriptors.size(), &limit, nullptr) > 0;
}

void SleepInKernel(int64_t milliseconds) {
  if (milliseconds <= 0) return;
  if (sClock) return sClock->Pass(milliseconds);
  timespec left = {milliseconds / 1000, milliseconds % 1000 * (kNanosecondsPerSecond / 1000)};
  // The remaining time is written back, so a retry sleeps only for the rest.
  RetryInterrupted([&] { return nanosleep(&left, &left); });
}

void SetClock(Clock* clock) {
  sClock = clock;
  // The ticks may jump with the change of clock.
  RaiseTickSignal();
}

}  // namespace duzevu
