#include "loop/background_tasks.h"
#include "base/placement.h"

#include "base/immortal.h"
#include "core/exceptions/raise.h"
#include "duzevu/program.h"
#include "loop/service_list.h"
#include "platform/processes/clock.h"

int32_t gDisableAutoWaitCursor = 0;
uint8_t gDebugBuild = false;

namespace duzevu {
namespace {

constexpr int64_t kTicksUntilBusy = 15;

constinit Immortal<ServiceList<BackgroundTask>> sTasks;
void (*sDebugBuildStep)() = nullptr;
int64_t sLastCompiledLoopCheck = -1;

bool sBusy = false;
int64_t sLastStaveOff = 0;

}  // namespace

BackgroundTask::BackgroundTask(int32_t period) : period_(period) { sTasks->Add(this); }

BackgroundTask::~BackgroundTask() { sTasks->Remove(this); }

void BackgroundTask::PerformIfDue() {
  int64_t now = MonotonicTicks();
  if (period_ == kNeverDue || now - lastRun_ < period_) return;
  lastRun_ = now;
  PerformTask();
}

void TriggerBackgroundTasks() {
  // A plug-in that yields in a loop of its own goes on after a task raised, as the library's own loops do.
  if (ExceptionPending()) return;
  if (!sBusy && gDisableAutoWaitCursor <= 0) sBusy = MonotonicTicks() - sLastStaveOff > kTicksUntilBusy;
  sTasks->Walk([](BackgroundTask& task) { task.PerformIfDue(); });
}

bool HasBackgroundTask() { return !sTasks->All().empty(); }

DUZEVU_START_UP_CODE void SetDebugBuildStep(void (*step)()) { sDebugBuildStep = step; }

bool StaveOffBusyCursor() {
  sLastStaveOff = MonotonicTicks();
  return std::exchange(sBusy, false);
}

}  // namespace duzevu

using namespace duzevu;

int32_t RuntimeTicks() { return TickCount(); }

double RuntimeMicroseconds() { return MonotonicMicroseconds(); }

void RuntimeBackgroundTask() {
  if (!TakeTickSignal()) [[likely]]
    return;
  // Compiled loops never call with an exception on its way, but the library's own loops, such as a copy of rows, may
  // have let one in through an earlier turn; no more of the program's code runs until it reaches its handler. The
  // signal stays raised, so that the first call after the handler takes the turn that this tick is owed; without the
  // thread that raises it, nothing else would.
  if (ExceptionPending()) return RaiseTickSignal();
  // Without the thread that raises it, every call looks at the clock.
  if (!StartTickSignal()) RaiseTickSignal();
  int64_t now = MonotonicTicks();
  if (now == sLastCompiledLoopCheck) return;
  sLastCompiledLoopCheck = now;
  TriggerBackgroundTasks();
  if (gDebugBuild && sDebugBuildStep && !ExceptionPending()) sDebugBuildStep();
  // Other threads may have run for long, and this one is owed the rest of a tick.
  sLastCompiledLoopCheck = MonotonicTicks();
}

uint8_t getUserCancelled() { return HasCommandStop(); }

void DisableAutoWaitCursor() { ++gDisableAutoWaitCursor; }

void EnableAutoWaitCursor() { --gDisableAutoWaitCursor; }
