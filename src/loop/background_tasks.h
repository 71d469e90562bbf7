// Periodic work, done by the loop and by compiled loops on whichever thread they run.

#pragma once

#include <cstdint>

#include "duzevu/loop.h"

namespace duzevu {

// A task takes part from its construction to its destruction, and may delete itself in PerformTask.
class BackgroundTask {
 public:
  static constexpr int32_t kNeverDue = INT32_MAX;

  // The period is in ticks and counts from the start of the last run. With 0 the task runs at every chance.
  explicit BackgroundTask(int32_t period);
  BackgroundTask(const BackgroundTask&) = delete;
  virtual ~BackgroundTask();

  virtual void PerformTask() {}

  // A windowed program can have a system timer drive a task. There are none here, so no task ever has one.
  virtual void CreateAsTimer() { DestroyTimer(); }
  virtual void DestroyTimer() {}

  void SetPeriod(int32_t period) { period_ = period; }
  void PerformIfDue();

 private:
  int64_t lastRun_ = 0;
  int32_t period_;
};

// Runs the tasks that are due, newest first, and stops when one raises; none runs while an exception is on its way.
void TriggerBackgroundTasks();

bool HasBackgroundTask();
inline bool HasNonEventDrivenBackgroundTasks() { return HasBackgroundTask(); }

// What RuntimeBackgroundTask does after the tasks while gDebugBuild is set, so that a busy program hears the debugger.
void SetDebugBuildStep(void (*step)());

// The program counts as busy once a quarter of a second passes without this call. Returns whether it did.
bool StaveOffBusyCursor();

// The console has no key with which to stop a computation.
inline void CheckCommandStop() {}
inline void ClearCommandStop() {}
inline bool HasCommandStop() { return false; }

}  // namespace duzevu
