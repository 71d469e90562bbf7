#pragma once

#include "platform/processes/clock.h"

namespace duzevu {

// While it lives, time stands still unless the test moves it or the library waits, which takes no real time. A wait for
// a descriptor still ends at once when that is ready, and really blocks when it has no time limit.
class FakeClock final : public Clock {
 public:
  // The default start is on a tick, and later than any real time that the library may have remembered.
  explicit FakeClock(int64_t startSeconds = MonotonicTicks() / kTicksPerSecond + 2)
      : start_(startSeconds * 1'000'000), now_(start_) {
    SetClock(this);
  }
  FakeClock(const FakeClock&) = delete;
  ~FakeClock() { SetClock(nullptr); }

  int64_t Microseconds() override { return now_; }
  void Pass(int64_t milliseconds) override {
    now_ += milliseconds * 1000;
    RaiseTickSignal();
  }

  int64_t ElapsedMilliseconds() const { return (now_ - start_) / 1000; }

 private:
  int64_t start_;
  int64_t now_;
};

}  // namespace duzevu
