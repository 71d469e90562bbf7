#include "threads/locks.h"

#include "core/definitions/class_table.h"
#include "core/exceptions/exception_classes.h"
#include "platform/files/lock_file.h"
#include "threads/wait_queue.h"

namespace duzevu {
namespace {

// The error numbers of IllegalLockingException.
enum LockingError : int32_t { kTooManyReleases, kBadInitialCount, kNotSectionOwner, kNotMutexOwner };

// Another process cannot wake a thread of this one, so its hold on a lock file is tried again after so long.
constexpr int32_t kLockFileRetryMilliseconds = 10;

void RaiseLockingError(LockingError error, const char* message) {
  RaiseExceptionClassWMessage(IllegalLockingException(), message, error);
}

}  // namespace

// A lock that its owner may take again. All zero is free.
class RecursiveLock {
 public:
  bool IsMine() const { return owner_ == CurrentThread().id; }
  // Whether the owner's next Leave frees it.
  bool IsHeldOnce() const { return count_ == 1; }

  bool TryEnter() {
    if (count_ > 0 && !IsMine()) return false;
    owner_ = CurrentThread().id;
    ++count_;
    return true;
  }

  // False, and without the lock, when the thread is killed while it waits.
  bool Enter() {
    if (TryEnter()) return true;
    auto [granted, killed] = waiters_.Wait();
    if (granted && killed) Leave();
    return !killed;
  }

  // Returns whether the lock went to a waiter.
  bool Leave() {
    if (--count_ > 0) return false;
    RuntimeThreadImp* heir = waiters_.GrantToFirst();
    owner_ = heir ? heir->id : 0;
    count_ = heir ? 1 : 0;
    return heir;
  }

 private:
  int32_t count_;
  int32_t owner_;  // by ID, because a thread can finish, and lose its record, without leaving
  WaitQueue waiters_;
};

struct CriticalSectionObject : RuntimeObject {
  RecursiveLock lock;
};

// The threads of this process queue for `lock`, and only its owner turns to the file.
struct MutexObject : CriticalSectionObject {
  bool TryLockFile() { return !file || file->TryLock(); }

  std::unique_ptr<LockFile> file;
};

struct SemaphoreObject : RuntimeObject {
  int32_t initialCount;
  int32_t count;  // below 0 by the number of waiters
  WaitQueue waiters;
};

ObjectDefinition* CriticalSectionClass() {
  return DefineClass<CriticalSectionObject>("CriticalSection", [](auto& table) {
    table.Initializer(LINK(CriticalSectionInitializer));
    table.Finalizer(LINK(CriticalSectionFinalizer));
    table.Sub("Enter", LINK(criticalsection_enter));
    table.Function("TryEnter", booleanType, LINK(CriticalSection_TryEnter));
    table.Sub("Leave", LINK(criticalsection_leave));
  });
}

ObjectDefinition* MutexClass() {
  return DefineClass<MutexObject>("Mutex", CriticalSectionClass, [](auto& table) {
    table.Initializer(LINK(MutexInitializer));
    table.Finalizer(LINK(MutexFinalizer));
    table.Sub("Enter", LINK(MutexLock));
    table.Function("TryEnter", booleanType, LINK(MutexTryLock));
    table.Sub("Leave", LINK(MutexUnlock));
    table.Sub("Constructor", LINK(MutexContructor), Param("name", stringType));
  });
}

ObjectDefinition* SemaphoreClass() {
  return DefineClass<SemaphoreObject>("Semaphore", [](auto& table) {
    table.Initializer(LINK(SemaphoreInitializer));
    table.Finalizer(LINK(SemaphoreFinalizer));
    table.Sub("Signal", LINK(Semaphore_Signal));
    table.Function("TrySignal", booleanType, LINK(Semaphore_TrySignal));
    table.Sub("Release", LINK(semaphore_release));
    table.Sub("Constructor", LINK(Semaphore_Constructor), Optional("initialCount", integerType, 1));
  });
}

}  // namespace duzevu

using namespace duzevu;

// ---- CriticalSection ----

void CriticalSectionInitializer(CriticalSectionObject* self) { self->lock = {}; }

// A waiter holds a reference, so a lock that dies has none.
void CriticalSectionFinalizer(CriticalSectionObject* self) { self->lock = {}; }

void criticalsection_enter(CriticalSectionObject* self) {
  Ref<CriticalSectionObject> keepAlive(self);
  self->lock.Enter();
}

uint8_t CriticalSection_TryEnter(CriticalSectionObject* self) { return self->lock.TryEnter(); }

void criticalsection_leave(CriticalSectionObject* self) {
  if (!self->lock.IsMine()) {
    return RaiseLockingError(
        kNotSectionOwner,
        "The thread which Entered the CriticalSection must be the thread to Leave the CriticalSection");
  }
  if (self->lock.Leave()) SwitchToNextThread();
}

// ---- Mutex ----

void MutexInitializer(MutexObject* self) { self->file = nullptr; }

void MutexFinalizer(MutexObject* self) { DestroyMembersLast(self); }

void MutexContructor(MutexObject* self, stringStorage* name) {
  self->file = LockFile::Open(std::string(string(name).GetUTF8String().Bytes()));
}

void MutexLock(MutexObject* self) {
  Ref<MutexObject> keepAlive(self);
  if (!self->lock.Enter()) return;
  while (!self->TryLockFile()) {
    if (ThreadSleepCurrent(kLockFileRetryMilliseconds)) continue;
    self->lock.Leave();
    return;
  }
}

uint8_t MutexTryLock(MutexObject* self) {
  if (!self->lock.TryEnter()) return false;
  if (self->TryLockFile()) return true;
  self->lock.Leave();
  return false;
}

void MutexUnlock(MutexObject* self) {
  if (!self->lock.IsMine()) {
    return RaiseLockingError(kNotMutexOwner,
                             "The thread which Signaled the Mutex must be the thread to Release the Mutex");
  }
  if (self->file && self->lock.IsHeldOnce()) self->file->Unlock();
  if (self->lock.Leave()) SwitchToNextThread();
}

// ---- Semaphore ----

void SemaphoreInitializer(SemaphoreObject* self) { self->initialCount = self->count = 1; }

void SemaphoreFinalizer(SemaphoreObject* self) { self->waiters = {}; }

void Semaphore_Constructor(SemaphoreObject* self, int32_t initialCount) {
  if (initialCount <= 0) return RaiseLockingError(kBadInitialCount, "Illegal initialCount for the Semaphore.");
  self->initialCount = self->count = initialCount;
}

void Semaphore_Signal(SemaphoreObject* self) {
  if (--self->count >= 0) return;
  Ref<SemaphoreObject> keepAlive(self);
  auto [granted, killed] = self->waiters.Wait();
  if (!killed) return;
  if (self->count < self->initialCount) ++self->count;
  if (granted) self->waiters.GrantToFirst();
}

uint8_t Semaphore_TrySignal(SemaphoreObject* self) {
  if (self->count <= 0) return false;
  --self->count;
  return true;
}

void semaphore_release(SemaphoreObject* self) {
  if (self->count >= self->initialCount) {
    return RaiseLockingError(kTooManyReleases, "Called Semaphore.Release too many times.");
  }
  ++self->count;
  if (self->waiters.GrantToFirst()) SwitchToNextThread();
}
