// What the scheduler keeps for one cooperative thread. Outside this folder, RuntimeThread is all there is to know.

#pragma once

#include <cstdint>

#include "core/exceptions/raise.h"
#include "platform/processes/fiber.h"
#include "threads/priority_slots.h"
#include "threads/scheduler.h"

namespace duzevu {

// A time that the thread clock never shows.
inline constexpr int64_t kNever = INT64_MAX;

// A thread's wait for a descriptor. It lies on that thread's stack.
struct DescriptorWait {
  pollfd descriptor;
  int64_t deadline;
};

// Only the scheduler writes the fields that decide whether the thread can run.
struct RuntimeThreadImp final : RuntimeThread {
  // For the thread that runs, the frame of its last break; for another, where it last switched.
  StackFrame* SavedStackPosition() const override;
  const void* StackTop() const override { return exceptions->stackTop; }

  // Whether only another thread can get it going again.
  bool IsBlocked() const { return suspendCount > 0 || waitingForLock; }
  bool IsSleeping() const { return wakeTime != kNever; }

  Fiber fiber;
  ExceptionState* exceptions = gExceptionState;
  StackFrame* savedFrame = nullptr;  // where it last took its turn, by the scheduler
  StackFrame* breakFrame = nullptr;  // where the debugger stopped it last, which no turn-taking moves
  uintptr_t stackLimit = 0;          // a frame below it has overflowed

  int64_t wakeTime = kNever;
  DescriptorWait* descriptorWait = nullptr;
  int32_t suspendCount = 0;
  bool waitingForLock = false;
  bool wakeEarly = false;
  bool killed = false;
  PrioritySlots::Share slots;

  int32_t id = 1;                  // never 0
  ThreadObject* object = nullptr;  // null for the main thread, and once the Run event is over
  void (*body)(RuntimeThreadImp&) = nullptr;
  int32_t stackSize = 0;
};

RuntimeThreadImp& CurrentThread();
// The threads that have not finished, the main thread first and the newest last.
const std::vector<RuntimeThreadImp*>& LiveThreads();

// A thread that will call `body` when its turn comes, even if it has been killed by then, and finish when that returns.
// The scheduler frees the record.
RuntimeThreadImp& NewThread(void (*body)(RuntimeThreadImp&), int32_t stackSize, int32_t priority);

// None of these switches, not even when the thread is the current one. A killed thread cannot be held up.
void SetThreadSlotCount(RuntimeThreadImp& thread, int32_t count);
void SleepThreadFor(RuntimeThreadImp& thread, int32_t milliseconds, bool wakeEarly);
void SuspendThread(RuntimeThreadImp& thread);
void ResumeThread(RuntimeThreadImp& thread);
void SetWaitingForLock(RuntimeThreadImp& thread, bool waiting);
void MarkKilled(RuntimeThreadImp& thread);

// Whether a switch can lead to another thread.
bool OtherThreadsMayRun();

}  // namespace duzevu
