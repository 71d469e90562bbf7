// The generator behind Rnd: x = 16807 x mod (2^31 - 1). It lives in the core because arrays shuffle with it.

#include <chrono>
#include <cmath>
#include <utility>

#include "duzevu/random.h"

namespace {

constexpr int64_t kMultiplier = 16807;
constexpr int64_t kModulus = INT32_MAX;
constexpr int kWarmUpDraws = 7;  // the first numbers after neighbouring seeds are alike

double sSeed = 0;

// A program may set any Double, but the generator only works from 1 to kModulus - 1.
int64_t StateOf(double seed) {
  if (seed >= 1 && seed < kModulus) [[likely]] {
    return static_cast<int64_t>(seed);
  }
  int64_t state = std::isfinite(seed) ? static_cast<int64_t>(std::fmod(seed, kModulus)) : 0;
  return state == 0 ? 1 : (state + kModulus) % kModulus;
}

double Draw() {
  sSeed = StateOf(sSeed) * kMultiplier % kModulus;
  return sSeed / 0x1p31;
}

void SeedFromClock() {
  using std::chrono::system_clock;
  sSeed = system_clock::to_time_t(system_clock::now()) & INT32_MAX;
  for (int i = 0; i < kWarmUpDraws; ++i) Draw();
}

}  // namespace

double rnd() {
  if (sSeed == 0) SeedFromClock();
  return Draw();
}

double srnd(double seed) { return std::exchange(sSeed, seed); }
