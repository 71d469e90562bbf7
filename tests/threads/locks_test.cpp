#include "threads/locks.h"

#include "core/exceptions/raise.h"
#include "host/program.h"
#include "support/fake_clock.h"
#include "support/files.h"
#include "support/process.h"
#include "support/testing.h"
#include "threads/scheduler.h"

namespace duzevu {
namespace {

// The three classes behind one face, each with room for one thread.
struct Lock {
  const char* name;
  std::function<void()> enter, leave;
  std::function<bool()> tryEnter;
};

template <class T>
Lock LockOf(const char* name, Ref<T> object, void (*enter)(T*), void (*leave)(T*), uint8_t (*tryEnter)(T*)) {
  return {name, [=] { enter(object.get()); }, [=] { leave(object.get()); }, [=] { return tryEnter(object.get()); }};
}

Ref<MutexObject> NewMutex(const string& name) {
  auto mutex = NewInstance<MutexObject>(MutexClass());
  MutexContructor(mutex.get(), name.get());
  return mutex;
}

std::vector<Lock> EachKindOfLock() {
  return {LockOf("CriticalSection", NewInstance<CriticalSectionObject>(CriticalSectionClass()), criticalsection_enter,
                 criticalsection_leave, CriticalSection_TryEnter),
          LockOf("Mutex", NewMutex(""), MutexLock, MutexUnlock, MutexTryLock),
          LockOf("Semaphore", NewInstance<SemaphoreObject>(SemaphoreClass()), Semaphore_Signal, semaphore_release,
                 Semaphore_TrySignal)};
}

// Logs its letter on the way in and on the way out.
host::Owned<ThreadObject> StartVisitor(const Lock& lock, std::string& log, char letter) {
  auto thread = host::StartThread([&lock, &log, letter] {
    lock.enter();
    if (ExceptionPending()) return;
    log += letter;
    ThreadSleepCurrent(100);
    log += letter;
    lock.leave();
  });
  EXPECT_EQ(ThreadGetState(thread.get()), kThreadWaiting);
  return thread;
}

TEST(Locks, GoToTheFirstWaiterAndToNobodyWhoIsMerelyWoken) {
  FakeClock clock;
  for (const Lock& lock : EachKindOfLock()) {
    SCOPED_TRACE(lock.name);
    std::string log;
    lock.enter();
    auto first = StartVisitor(lock, log, 'a'), second = StartVisitor(lock, log, 'b');
    ThreadResume(second.get());
    ThreadSuspend(first.get());
    lock.leave();
    ThreadSleepCurrent(1000);
    EXPECT_FALSE(lock.tryEnter());
    ThreadResume(first.get());
    lock.enter();
    EXPECT_EQ(log, "aabb");
    lock.leave();
  }
}

TEST(Locks, AKilledWaiterTakesNothingEvenWhenItWasJustHandedTheLock) {
  FakeClock clock;
  for (const Lock& lock : EachKindOfLock()) {
    SCOPED_TRACE(lock.name);
    std::string log;
    lock.enter();
    auto heir = StartVisitor(lock, log, 'a'), waiter = StartVisitor(lock, log, 'b'),
         last = StartVisitor(lock, log, 'c');
    ThreadKill(waiter.get());
    ThreadSuspend(heir.get());
    lock.leave();
    ThreadKill(heir.get());
    ThreadSleepCurrent(1000);
    EXPECT_EQ(log, "cc");
    EXPECT_TRUE(lock.tryEnter());
    host::StartThread([&] { EXPECT_FALSE(lock.tryEnter()); });
    ThreadSleepCurrent(100);
  }
}

TEST(Locks, MisuseRaisesWithItsOwnNumber) {
  auto numberOf = [](const std::function<void()>& misuse) {
    auto exception = host::Try(misuse);
    return host::ClassNameOf(exception.get()) == "IllegalLockingException" ? exception->ErrorNumber : -1;
  };
  std::vector<Lock> locks = EachKindOfLock();
  for (int i : {0, 1}) {
    locks[i].enter();
    locks[i].enter();
    host::StartThread([&] { EXPECT_EQ(numberOf(locks[i].leave), 2 + i); });
    for (int expected : {-1, -1, 2 + i}) EXPECT_EQ(numberOf(locks[i].leave), expected);
  }
  auto semaphore = NewInstance<SemaphoreObject>(SemaphoreClass());
  EXPECT_EQ(numberOf([&] { Semaphore_Constructor(semaphore.get(), 0); }), 1);
  Semaphore_Constructor(semaphore.get(), 2);
  EXPECT_EQ(numberOf([&] { semaphore_release(semaphore.get()); }), 0);
  for (bool expected : {true, true, false}) EXPECT_EQ(Semaphore_TrySignal(semaphore.get()), expected);
}

std::filesystem::path Temporary(const char* name) { return std::filesystem::temp_directory_path() / name; }

TEST(Mutex, ExcludesOtherProcessesAndOutlastsTheirFinalizers) {
  auto otherProgram = [] { return RunProcess({Built("tests/scenarios"), "try-mutex", "shared"}).status; };
  auto flockCommand = [] { return RunProcess({"flock", "--nonblock", Temporary("shared"), "true"}).status; };
  auto mutex = NewMutex("shared");
  MutexLock(mutex.get());
  EXPECT_EQ(otherProgram(), 1);
  EXPECT_EQ(flockCommand(), 1);
  MutexUnlock(mutex.get());
  EXPECT_EQ(flockCommand(), 0);
  EXPECT_EQ(otherProgram(), 0);

  // The other program has deleted the file.
  EXPECT_TRUE(MutexTryLock(mutex.get()));
  EXPECT_EQ(flockCommand(), 1);
  mutex = nullptr;
  EXPECT_FALSE(std::filesystem::exists(Temporary("shared")));
}

TEST(Mutex, EnterWaitsForAHolderThatCannotWakeIt) {
  FakeClock clock;
  auto ours = NewMutex("shared"), theirs = NewMutex("shared");
  host::StartThread([&] {
    MutexLock(theirs.get());
    ThreadSleepCurrent(500);
    theirs = nullptr;
  });
  MutexLock(ours.get());
  EXPECT_NEAR(clock.ElapsedMilliseconds(), 525, 25);
  EXPECT_FALSE(MutexTryLock(NewMutex("shared").get()));
}

TEST(Mutex, NameCannotReachAFileElsewhere) {
  WriteWholeFile(Temporary("../precious"), "data");
  std::filesystem::create_symlink(Temporary("../precious"), Temporary("link"));
  for (const char* name : {"../precious", "link", ".."}) {
    auto mutex = NewMutex(name);
    MutexLock(mutex.get());
    EXPECT_EQ(RunProcess({"flock", "--nonblock", Temporary("../precious"), "true"}).status, 0) << name;
  }
  EXPECT_EQ(ReadWholeFile(Temporary("link")), "data");
}

}  // namespace
}  // namespace duzevu
