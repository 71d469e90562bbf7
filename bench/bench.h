// A benchmark is a pair: our way and the best plain C or C++ way to do the same work, timed in turns in one run.

#pragma once

#include <benchmark/benchmark.h>

#include <functional>

namespace duzevu::bench {

using benchmark::DoNotOptimize;
using benchmark::State;
using Body = std::function<void(State&)>;

// Defining one as a static adds it to the run. `target` is the greatest acceptable ratio of our time to the baseline's.
struct Case {
  Case(const char* area, const char* name, double target, Body ours, Body baseline);
};

// Runs one of bench/programs/, with its output discarded, once an iteration.
Body RunProgram(const char* name);

// The body for work that needs no set-up.
template <class Work>
Body Repeat(Work work) {
  return [work](State& state) {
    for (auto _ : state) work();
  };
}

}  // namespace duzevu::bench
