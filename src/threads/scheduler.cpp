/*
 * Runs the threads as fibers that take turns; control passes between them only in TakeTurns and at
 * the end of ThreadEntryPoint. ChooseNextThread wakes the sleepers that are due, asks the priority
 * slots for a thread and, when none can run, waits in the kernel. MakeCurrent then points the
 * shared state at the chosen thread, and its fiber goes on where it left off. The functions that
 * suspend, resume, put to sleep or kill a thread only edit its record and have Reconsider decide
 * whether it competes, so the running thread feels them at its next switch.
 */
#include "threads/scheduler.h"
#include "base/placement.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "base/errors.h"
#include "base/immortal.h"
#include "core/exceptions/exception_classes.h"
#include "loop/background_tasks.h"
#include "threads/inspection.h"
#include "threads/thread_record.h"

namespace duzevu {
namespace {

// Against one other thread with a single slot, and both able to run, the main thread gets five
// turns of every six.
constexpr int32_t kMainThreadSlots = 5;
// Mapped beyond a thread's nominal stack, for the libraries that are called from its deepest frames.
constexpr size_t kStackReserve = 512 * 1024;

// Makes loop passes and compiled loops switch threads. It exists only while there are threads to switch to.
class ThreadBackgroundTask final : public BackgroundTask {
 public:
  ThreadBackgroundTask() : BackgroundTask(0) {}
  void PerformTask() override { SwitchToNextThread(); }
};

Immortal<RuntimeThreadImp> sMainThread;
constinit RuntimeThreadImp* sCurrentThread = sMainThread.get();
// Oldest first, since NewThread appends; the debugger's numbering depends on this order.
Immortal<std::vector<RuntimeThreadImp*>> sLiveThreads(1, sMainThread.get());
// A thread cannot free the stack that it stands on, so the next one to run does.
RuntimeThreadImp* sDeadThread = nullptr;
int32_t sLastThreadID = 1;

constinit Immortal<PrioritySlots> sPrioritySlots;
constinit Immortal<std::unique_ptr<ThreadBackgroundTask>> sDispatcherTask;
bool sDisableThreadDispatcher = false;

// No sleep ends sooner, so until then the sleepers need not be looked at.
int64_t sEarliestWakeTime = kNever;
// A thread is listed here exactly while its descriptorWait is set, as PollDescriptors follows that
// pointer without a check.
constinit Immortal<std::vector<RuntimeThreadImp*>> sDescriptorWaiters;

// ---- Which threads can run ----

// Follows every change to a record.
void Reconsider(RuntimeThreadImp& thread) {
  // A sleeper that may wake early goes on competing, and ChooseNextThread ends its sleep if it
  // gets the turn.
  bool awake = !thread.IsSleeping() || thread.wakeEarly;
  sPrioritySlots->SetCompeting(thread, awake && !thread.IsBlocked() && !thread.descriptorWait);
}

void EndSleep(RuntimeThreadImp& thread) {
  thread.wakeTime = kNever;
  Reconsider(thread);
}

void EndDescriptorWait(RuntimeThreadImp& thread) {
  thread.descriptorWait = nullptr;
  std::erase(*sDescriptorWaiters, &thread);
  Reconsider(thread);
}

void WakeDueSleepers() {
  int64_t now = TickMilliseconds();
  // The earliest time may be out of date after a sleep was cut short, but then it is too early,
  // which costs one needless pass and misses nobody.
  if (now < sEarliestWakeTime) return;
  sEarliestWakeTime = kNever;
  for (RuntimeThreadImp* thread : *sLiveThreads) {
    // EndSleep sets the wake time to kNever, which takes the thread out of the minimum below. With
    // wake times 100 and 250 and the clock at 120, the first is woken and 250 becomes the
    // earliest.
    if (thread->wakeTime <= now) EndSleep(*thread);
    sEarliestWakeTime = std::min(sEarliestWakeTime, thread->wakeTime);
  }
}

// Waits in the kernel, at most until `limit`, for a descriptor that a thread wants; then ends the waits that are over.
void PollDescriptors(int64_t limit) {
  // A copy, because EndDescriptorWait erases from the list while the last loop still pairs waiters
  // and descriptors by index.
  const std::vector<RuntimeThreadImp*> waiters = *sDescriptorWaiters;
  std::vector<pollfd> descriptors;
  for (RuntimeThreadImp* thread : waiters) {
    descriptors.push_back(thread->descriptorWait->descriptor);
    limit = std::min(limit, thread->descriptorWait->deadline);
  }
  WaitInKernel(descriptors, limit == kNever ? kNoTimeLimit : std::max<int64_t>(limit - TickMilliseconds(), 0));
  int64_t now = TickMilliseconds();
  for (size_t i = 0; i < waiters.size(); ++i) {
    if (descriptors[i].revents || waiters[i]->descriptorWait->deadline <= now) EndDescriptorWait(*waiters[i]);
  }
}

// ---- Choosing and switching ----

[[noreturn, gnu::cold]] void ExitInDeadlock() {
  Report("false",
         "Infinite loop detected in the thread scheduler.  This is likely caused by incorrectly locking resources with "
         "semaphores or critical sections.");
  std::exit(EXIT_FAILURE);
}

// Null when no thread could run; by then there has been a wait for that to change.
RuntimeThreadImp* ChooseInNewCycle() {
  sPrioritySlots->BeginCycle();
  // A limit of 0 only looks and does not wait. Doing so in each new cycle lets descriptor waiters
  // back in even while other threads keep busy.
  if (!sDescriptorWaiters->empty()) PollDescriptors(0);
  if (RuntimeThreadImp* thread = sPrioritySlots->TakeSlotOfAwakeThread()) return thread;
  // Neither time nor a descriptor frees a blocked thread, only another thread can, so if all are
  // blocked the wait below would never help.
  if (std::ranges::all_of(*sLiveThreads, &RuntimeThreadImp::IsBlocked)) ExitInDeadlock();
  PollDescriptors(sEarliestWakeTime);
  return nullptr;
}

RuntimeThreadImp& ChooseNextThread() {
  RuntimeThreadImp* next = nullptr;
  while (!next) {
    if (sEarliestWakeTime != kNever) WakeDueSleepers();
    next = sPrioritySlots->TakeFreeSlot();
    if (!next) next = ChooseInNewCycle();
  }
  // Only a thread that may wake early can still be asleep here, and being chosen is what wakes it.
  if (next->IsSleeping()) EndSleep(*next);
  return *next;
}

// Call this right before the switch: from here on CurrentThread, the exception state and the break
// frame belong to the next thread, though the old one's stack is still in use.
Fiber& MakeCurrent(RuntimeThreadImp& thread) {
  sCurrentThread = &thread;
  gExceptionState = thread.exceptions;
  gCurrentBreakFrame = &thread.breakFrame;
  return thread.fiber;
}

[[gnu::cold]] void BuryDeadThread() {
  delete sDeadThread->exceptions;
  delete std::exchange(sDeadThread, nullptr);
  // With only the main thread left there is nobody to switch to; NewThread makes the task again.
  if (!HasMultipleThreads()) sDispatcherTask->reset();
}

// Returns when it is this thread's turn again.
[[gnu::always_inline]] inline void TakeTurns(RuntimeThreadImp& self) {
  // Stored before the switch, because SavedStackPosition reads it for threads that are not
  // running.
  self.savedFrame = CurrentFrame();
  // A blocked thread must give up its turn even when it is alone or the debugger has stopped the
  // dispatcher. If it is alone, the choice ends in ExitInDeadlock.
  if (OtherThreadsMayRun() || self.IsBlocked()) {
    RuntimeThreadImp& next = ChooseNextThread();
    if (&next != &self) self.fiber.SwitchTo(MakeCurrent(next));
    if (sDeadThread) BuryDeadThread();
  } else if (self.IsSleeping()) {
    SleepInKernel(self.wakeTime - TickMilliseconds());
    EndSleep(self);
  }
}

void ThreadEntryPoint() {
  RuntimeThreadImp& self = *sCurrentThread;
  // A fiber's first turn begins here and not behind SwitchTo in TakeTurns, so the thread that
  // ended just before must be buried here too.
  if (sDeadThread) BuryDeadThread();
  InitStackChecker(self.stackSize, CurrentFrame());
  TakeTurns(self);
  self.body(self);
  // Releasing an exception that nobody took can run the program's code, which needs a live thread.
  self.exceptions->current = nullptr;

  // The slots must go while the record exists, since the row points to blocks inside it. Off the
  // live list, the thread can no longer be woken or counted, and its record lasts until the next
  // thread buries it.
  sPrioritySlots->SetCount(self, 0);
  std::erase(*sLiveThreads, &self);
  sDeadThread = &self;
  self.fiber.LeaveForGood(MakeCurrent(ChooseNextThread()));
}

}  // namespace

constinit StackFrame** gCurrentBreakFrame = &sMainThread.get()->breakFrame;

RuntimeThread* GetMainThread() { return sMainThread.get(); }

RuntimeThread* GetCurrentRuntimeThread() { return sCurrentThread; }

RuntimeThreadImp& CurrentThread() { return *sCurrentThread; }

const std::vector<RuntimeThreadImp*>& LiveThreads() { return *sLiveThreads; }

bool CurrentThreadHandlesEvents() { return sCurrentThread == sMainThread.get(); }

bool HasMultipleThreads() { return sLiveThreads->size() > 1; }

bool OtherThreadsMayRun() { return HasMultipleThreads() && !sDisableThreadDispatcher; }

RuntimeThreadImp& NewThread(void (*body)(RuntimeThreadImp&), int32_t stackSize, int32_t priority) {
  RuntimeThreadImp& thread = *sLiveThreads->emplace_back(new RuntimeThreadImp);
  thread.exceptions = new ExceptionState;
  // After INT32_MAX the numbers start again just above the main thread's, so the sum cannot
  // overflow and the main thread's ID is not given out again.
  thread.id = sLastThreadID = sLastThreadID == INT32_MAX ? sMainThread->id + 1 : sLastThreadID + 1;
  thread.body = body;
  thread.stackSize = stackSize;
  // The fiber gets the reserve on top, but stackSize stays nominal for the stack check: 65536
  // bytes asked for become 589824 mapped.
  Require(thread.fiber.Create(stackSize + kStackReserve, ThreadEntryPoint), "noErr == err");
  SetThreadSlotCount(thread, priority);
  if (!*sDispatcherTask) *sDispatcherTask = std::make_unique<ThreadBackgroundTask>();
  return thread;
}

void SetThreadSlotCount(RuntimeThreadImp& thread, int32_t count) {
  // A new thread does not compete yet, so SetCount only stores its block and Reconsider puts it in
  // the row.
  sPrioritySlots->SetCount(thread, count);
  Reconsider(thread);
}

void SleepThreadFor(RuntimeThreadImp& thread, int32_t milliseconds, bool wakeEarly) {
  // No time to sleep also ends a sleep already under way, and a killed thread is kept awake so
  // that it can reach its end.
  if (milliseconds <= 0 || thread.killed) return EndSleep(thread);
  thread.wakeTime = TickMilliseconds() + milliseconds;
  thread.wakeEarly = wakeEarly;
  sEarliestWakeTime = std::min(sEarliestWakeTime, thread.wakeTime);
  Reconsider(thread);
}

// Suspensions add up, so two of them take two calls of ResumeThread to undo.
void SuspendThread(RuntimeThreadImp& thread) {
  if (!thread.killed) ++thread.suspendCount;
  Reconsider(thread);
}

void ResumeThread(RuntimeThreadImp& thread) {
  if (thread.suspendCount > 0) --thread.suspendCount;
  // The sleep ends even if suspensions remain, and the thread then waits for those alone.
  EndSleep(thread);
}

void SetWaitingForLock(RuntimeThreadImp& thread, bool waiting) {
  thread.waitingForLock = waiting && !thread.killed;
  Reconsider(thread);
}

// Clears whatever keeps the thread from competing, so that it gets a turn in which
// SwitchToNextThread can raise the exception that ends it.
void MarkKilled(RuntimeThreadImp& thread) {
  thread.killed = true;
  thread.suspendCount = 0;
  thread.waitingForLock = false;
  EndDescriptorWait(thread);
  EndSleep(thread);
}

bool SwitchToNextThread() {
  RuntimeThreadImp& self = *sCurrentThread;
  TakeTurns(self);
  if (!self.killed) return true;
  // An exception already pending is kept. Either way false means that one is pending and the
  // caller should return.
  if (!ExceptionPending()) RaiseExceptionClass(ThreadEndExceptionClass());
  return false;
}

bool ThreadSleepCurrent(int32_t milliseconds) {
  SleepThreadFor(*sCurrentThread, milliseconds, false);
  return SwitchToNextThread();
}

bool WaitForDescriptor(int descriptor, short events, int64_t milliseconds) {
  RuntimeThreadImp& self = *sCurrentThread;
  // The record stays on this thread's own stack, which outlasts the wait because the function does
  // not return before its next turn. A negative time means no deadline.
  DescriptorWait wait = {{descriptor, events}, milliseconds < 0 ? kNever : TickMilliseconds() + milliseconds};
  if (self.killed) return SwitchToNextThread();
  if (!OtherThreadsMayRun()) {
    WaitInKernel({&wait.descriptor, 1}, milliseconds);
    return true;
  }
  self.descriptorWait = &wait;
  sDescriptorWaiters->push_back(&self);
  Reconsider(self);
  bool alive = SwitchToNextThread();
  self.descriptorWait = nullptr;
  // True says only that the thread was not killed; it is also the result when the deadline passed
  // and the descriptor is not ready.
  return alive;
}

void ThreadYieldAsNeeded() { Fatal("0"); }

DUZEVU_START_UP_CODE void InitStackChecker(size_t size, const void* top) {
  sCurrentThread->exceptions->stackTop = top;
  // The stack grows downwards, and its last tenth is kept back so that an overflow can still be
  // raised and handled. With a size of 100000 the limit lies 90000 bytes below the top.
  sCurrentThread->stackLimit = reinterpret_cast<uintptr_t>(top) - size + size / 10;
  // The main thread does not pass through NewThread, so it gets its slots here.
  if (CurrentThreadHandlesEvents()) SetThreadSlotCount(*sMainThread, kMainThreadSlots);
}

void DebuggerSuspendThreadDispatcher() { sDisableThreadDispatcher = true; }

void DebuggerResumeThreadDispatcher() { sDisableThreadDispatcher = false; }

}  // namespace duzevu

using namespace duzevu;

void YieldToNextThread() { SwitchToNextThread(); }

void RuntimeStackCheck() {
  if (reinterpret_cast<uintptr_t>(CurrentFrame()) >= sCurrentThread->stackLimit) return;
  RaiseExceptionClass(StackOverflowExceptionClass());
}
