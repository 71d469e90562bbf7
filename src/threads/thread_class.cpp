/*
 * Ties the program's Thread objects to the scheduler's records. Run makes a record and links it
 * with the object both ways; RunThreadObject, the body of the new thread, fires the Run event and
 * then cuts both links, so a null record means that the thread is not running. The methods that
 * act on a running thread look for the record first and leave the work to the scheduler, whose
 * calls do not switch, so the code here switches where it must.
 */
#include "threads/thread_class.h"
#include "base/placement.h"

#include "core/definitions/class_table.h"
#include "core/exceptions/exception_classes.h"
#include "core/names.h"
#include "platform/processes/autorelease_pool.h"
#include "threads/thread_record.h"

namespace duzevu {

struct ThreadObject : RuntimeObject {
  RuntimeThreadImp* record;  // while it runs, and holds a reference to this object
  int32_t stackSize;
  int32_t priority;
};

namespace {

constexpr int32_t kDefaultStackSize = 65536;
constexpr int32_t kLowestPriority = 1, kNormalPriority = 5, kHighPriority = 10;

Event<void()> sRun{ThreadClass};

void RunThreadObject(RuntimeThreadImp& thread) {
  // Takes over the reference that threadRun stored, so the object lives until both links are cut
  // below.
  Ref<ThreadObject> object = Adopt(thread.object);
  // A thread killed before its first turn still gets here. It skips the event but must clear the
  // links, or KillAndWait would go on waiting for it.
  if (!thread.killed) {
    AutoreleasePool pool;
    sRun.Fire(object.get());
  }
  object->record = nullptr;
  thread.object = nullptr;
}

void SwitchIfCurrent(const RuntimeThreadImp& thread) {
  // A thread that has just suspended itself or gone to sleep keeps the processor until it
  // switches.
  if (&thread == &CurrentThread()) SwitchToNextThread();
}

// Returns false when the caller is killed while it waits.
bool KillAndWait(ThreadObject* object) {
  if (!object->record) return true;
  Ref<ThreadObject> keepAlive(object);
  MarkKilled(*object->record);
  // By the time the caller has its next turn, a third thread may have run the object again.
  int32_t victim = object->record->id;
  // The ID reads 0 once the victim has finished. Without the second test the loop would spin when
  // no other thread can get a turn.
  while (ThreadGetID(object) == victim && OtherThreadsMayRun()) {
    if (!SwitchToNextThread()) return false;
  }
  return true;
}

// Newest first.
std::vector<Ref<ThreadObject>> RunningThreadObjects() {
  // A snapshot with its own references, so a caller may switch while going through it, though
  // threads start and finish meanwhile.
  std::vector<Ref<ThreadObject>> objects;
  for (auto thread = LiveThreads().rbegin(); thread != LiveThreads().rend(); ++thread) {
    if ((*thread)->object) objects.emplace_back((*thread)->object);
  }
  return objects;
}

}  // namespace

ObjectDefinition* ThreadClass() {
  return DefineClass<ThreadObject>("Thread", [](auto& table) {
    table.Initializer(LINK(ThreadInitializer));
    table.Event(sRun, "Run");
    table.Sub("Run", LINK(threadRun));
    table.Sub("Suspend", LINK(ThreadSuspend));
    table.Sub("Resume", LINK(ThreadResume));
    table.Sub("Sleep", LINK(ThreadSleep), Param("milliseconds", integerType), Optional("wakeEarly", booleanType));
    table.Sub("Kill", LINK(ThreadKill));
    table.Property("StackSize", integerType, LINK(ThreadGetStackSize), LINK(ThreadSetStackSize));
    table.Property("ThreadID", integerType, LINK(ThreadGetID));
    table.Property("Priority", integerType, LINK(ThreadGetPriority), LINK(ThreadSetPriority));
    table.Property("State", integerType, LINK(ThreadGetState));
    table.Constant("Running", kThreadRunning);
    table.Constant("Waiting", kThreadWaiting);
    table.Constant("Suspended", kThreadSuspended);
    table.Constant("Sleeping", kThreadSleeping);
    table.Constant("NotRunning", kThreadNotRunning);
    table.Constant("LowestPriority", kLowestPriority);
    table.Constant("NormalPriority", kNormalPriority);
    table.Constant("HighPriority", kHighPriority);
    AddRelocEntryLater("DebuggerThreadCount", AsCode(DebuggerThreadCount));
    AddRelocEntryLater("DebuggerThreadLookup", AsCode(DebuggerThreadLookup));
  });
}

DUZEVU_START_UP_CODE void KillAllRunningThreadsExceptMain() {
  for (const Ref<ThreadObject>& object : RunningThreadObjects()) {
    // False means that the caller itself has been killed and has to leave.
    if (object != CurrentThread().object && !KillAndWait(object.get())) return;
  }
}

}  // namespace duzevu

using namespace duzevu;

ThreadObject* ZADAGetCurrentThread() { return Retained(CurrentThread().object); }

int32_t DebuggerThreadCount() { return RunningThreadObjects().size(); }

ThreadObject* DebuggerThreadLookup(void*, int32_t index) {
  // The index counts from the newest thread in a list built afresh, so it holds only until a
  // thread starts or finishes.
  std::vector<Ref<ThreadObject>> objects = RunningThreadObjects();
  return index >= 0 && index < std::ssize(objects) ? objects[index].Detach() : nullptr;
}

void ThreadInitializer(ThreadObject* self) { self->priority = kNormalPriority; }

void threadRun(ThreadObject* self) {
  if (self->record) {
    return RaiseExceptionClassWMessage(ThreadRunningExceptionClass(),
                                       "You cannot call Run on a thread that is already running.");
  }
  self->record = &NewThread(RunThreadObject, ThreadGetStackSize(self), self->priority);
  // Both links must be in place before the switch: the new thread may run to its end during it,
  // and self->record is then null again.
  self->record->object = Retained(self);
  SwitchToNextThread();
}

void ThreadSuspend(ThreadObject* self) {
  if (!self->record) return;
  SuspendThread(*self->record);
  SwitchIfCurrent(*self->record);
}

void ThreadResume(ThreadObject* self) {
  if (self->record) ResumeThread(*self->record);
}

void ThreadSleep(ThreadObject* self, int32_t milliseconds, uint8_t wakeEarly) {
  if (!self->record) return;
  SleepThreadFor(*self->record, milliseconds, wakeEarly);
  SwitchIfCurrent(*self->record);
}

void ThreadKill(ThreadObject* self) {
  // The current thread cannot wait for its own end, so it raises and unwinds instead.
  if (self->record == &CurrentThread()) return RaiseExceptionClass(ThreadEndExceptionClass());
  KillAndWait(self);
}

int32_t ThreadGetStackSize(ThreadObject* self) { return self->stackSize < 1 ? kDefaultStackSize : self->stackSize; }

void ThreadSetStackSize(ThreadObject* self, intptr_t, int32_t size) {
  // Run hands the size to NewThread, so a later change could not reach a thread that is already
  // running.
  if (self->record) return RaiseExceptionClass(ThreadRunningExceptionClass());
  self->stackSize = size;
}

int32_t ThreadGetPriority(ThreadObject* self) { return self->priority; }

void ThreadSetPriority(ThreadObject* self, intptr_t, int32_t priority) {
  // Too low a priority is ignored without an exception. There is no upper limit: 11 is accepted,
  // though kHighPriority is 10.
  if (priority < kLowestPriority) return;
  self->priority = priority;
  if (self->record) SetThreadSlotCount(*self->record, priority);
}

int32_t ThreadGetID(ThreadObject* self) { return self->record ? self->record->id : 0; }

int32_t ThreadGetState(ThreadObject* self) {
  const RuntimeThreadImp* thread = self->record;
  if (!thread) return kThreadNotRunning;
  // The first match wins: a thread both suspended and asleep reports Suspended. Running means that
  // none of these holds, not that the thread has the processor.
  if (thread->waitingForLock) return kThreadWaiting;
  if (thread->suspendCount > 0) return kThreadSuspended;
  return thread->IsSleeping() ? kThreadSleeping : kThreadRunning;
}
