// Cooperative threads and their locks. One thread runs at a time, until it yields, sleeps, waits or reads input; any
// call that does so raises ThreadEndException in a thread that has been killed.

#ifndef DUZEVU_THREADS_H
#define DUZEVU_THREADS_H

#include "duzevu/objects.h"

DUZEVU_OPAQUE(ThreadObject);
DUZEVU_OPAQUE(CriticalSectionObject);
DUZEVU_OPAQUE(MutexObject);
DUZEVU_OPAQUE(SemaphoreObject);

// Lets the scheduler choose again, perhaps the same thread.
DUZEVU_API void YieldToNextThread(void);
// Raises StackOverflowException when less than a tenth of the thread's stack is left.
DUZEVU_API void RuntimeStackCheck(void);
// Nil on the main thread.
DUZEVU_API ThreadObject* ZADAGetCurrentThread(void);

// The Thread objects that are running, newest first. An index beyond them gives Nil.
DUZEVU_API int32_t DebuggerThreadCount(void);
DUZEVU_API ThreadObject* DebuggerThreadLookup(void* ignored, int32_t index);

// ---- Thread. Suspend, Resume, Sleep and Kill do nothing to one that is not running. ----

enum { kThreadRunning, kThreadWaiting, kThreadSuspended, kThreadSleeping, kThreadNotRunning };

// A new thread has the normal priority.
DUZEVU_API void ThreadInitializer(ThreadObject* self);
// Starts the Run event on a new stack. A thread that is running raises ThreadAlreadyRunningException.
DUZEVU_API void threadRun(ThreadObject* self);
// Suspensions are counted. Resume also ends a sleep, but never the wait for a lock.
DUZEVU_API void ThreadSuspend(ThreadObject* self);
DUZEVU_API void ThreadResume(ThreadObject* self);
// With `wakeEarly` the thread wakes as soon as one of its turns comes up.
DUZEVU_API void ThreadSleep(ThreadObject* self, int32_t milliseconds, uint8_t wakeEarly);
// Raises ThreadEndException in the thread, and from another thread waits for it to finish.
DUZEVU_API void ThreadKill(ThreadObject* self);

// In bytes; a size below 1 stands for 65536. Setting it while the thread runs raises ThreadAlreadyRunningException.
DUZEVU_API int32_t ThreadGetStackSize(ThreadObject* self);
DUZEVU_API void ThreadSetStackSize(ThreadObject* self, intptr_t argument, int32_t size);
// The thread's turns in each cycle of the scheduler. A value below 1 is ignored.
DUZEVU_API int32_t ThreadGetPriority(ThreadObject* self);
DUZEVU_API void ThreadSetPriority(ThreadObject* self, intptr_t argument, int32_t priority);
// A serial number for each run; 0 while not running.
DUZEVU_API int32_t ThreadGetID(ThreadObject* self);
// One of the states above.
DUZEVU_API int32_t ThreadGetState(ThreadObject* self);

// ---- Locks. Waiters are served in the order of their coming, and misuse raises IllegalLockingException. ----

// The owner may enter again, and leaves as often as it entered.
DUZEVU_API void CriticalSectionInitializer(CriticalSectionObject* self);
DUZEVU_API void CriticalSectionFinalizer(CriticalSectionObject* self);
DUZEVU_API void criticalsection_enter(CriticalSectionObject* self);
DUZEVU_API uint8_t CriticalSection_TryEnter(CriticalSectionObject* self);
DUZEVU_API void criticalsection_leave(CriticalSectionObject* self);

// A CriticalSection that also locks the file of its name in the temporary folder, and so excludes other processes.
DUZEVU_API void MutexInitializer(MutexObject* self);
DUZEVU_API void MutexFinalizer(MutexObject* self);
DUZEVU_API void MutexContructor(MutexObject* self, stringStorage* name);
DUZEVU_API void MutexLock(MutexObject* self);
DUZEVU_API uint8_t MutexTryLock(MutexObject* self);
DUZEVU_API void MutexUnlock(MutexObject* self);

// Signal takes a permit and Release gives it back.
DUZEVU_API void SemaphoreInitializer(SemaphoreObject* self);
DUZEVU_API void SemaphoreFinalizer(SemaphoreObject* self);
DUZEVU_API void Semaphore_Constructor(SemaphoreObject* self, int32_t initialCount);
DUZEVU_API void Semaphore_Signal(SemaphoreObject* self);
DUZEVU_API uint8_t Semaphore_TrySignal(SemaphoreObject* self);
DUZEVU_API void semaphore_release(SemaphoreObject* self);

#endif
