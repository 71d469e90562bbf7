/*
 * Answers questions about the threads by walking the scheduler's live records afresh at each call
 * and changing none of them, so an answer, a debugger's index included, holds only until a thread
 * starts, ends or changes state.
 */
#include "threads/inspection.h"

#include <algorithm>

#include "base/errors.h"
#include "threads/thread_record.h"

namespace duzevu {

bool AllThreadsButNAreSuspended(int32_t n) {
  return std::ranges::count(LiveThreads(), false, &RuntimeThreadImp::IsBlocked) == n;
}

int32_t RunningThreadCount() {
  int64_t now = TickMilliseconds();
  return std::ranges::count_if(LiveThreads(), [&](RuntimeThreadImp* thread) {
    return thread->IsSleeping() ? thread->wakeTime <= now || thread->wakeEarly : !thread->IsBlocked();
  });
}

int64_t ThreadsMinSleepTime(bool excludeMain) {
  int64_t wakeTime = kNever;
  for (RuntimeThreadImp* thread : LiveThreads()) {
    if (thread->IsBlocked() || (excludeMain && thread == GetMainThread())) continue;
    if (!thread->IsSleeping()) return 0;
    wakeTime = std::min(wakeTime, thread->wakeTime);
  }
  // An overdue sleeper gives 0: due at 90 with the clock at 100, the difference would be -10.
  return wakeTime == kNever ? 0 : std::max<int64_t>(wakeTime - TickMilliseconds(), 0);
}

int32_t DebuggerThreadStackCount() { return LiveThreads().size(); }

ThreadDescription DebuggerInspectThreadStack(int32_t index) {
  Require(index >= 0 && index < DebuggerThreadStackCount(), "false");
  // New threads join at the back, so with three threads index 0 is the third record and index 2
  // the main thread's.
  RuntimeThreadImp* thread = LiveThreads().rbegin()[index];
  int32_t state = 0;
  if (thread->suspendCount > 0) state |= ThreadDescription::kSuspended;
  if (thread->IsSleeping()) state |= ThreadDescription::kSleeping;
  if (thread->waitingForLock) state |= ThreadDescription::kWaiting;
  return {thread, AsObject(thread->object), state};
}

StackFrame* RuntimeThreadImp::SavedStackPosition() const { return this == &CurrentThread() ? breakFrame : savedFrame; }

}  // namespace duzevu
