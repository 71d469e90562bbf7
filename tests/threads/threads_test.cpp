#include "core/exceptions/raise.h"
#include "duzevu/loop.h"
#include "host/program.h"
#include "loop/background_tasks.h"
#include "platform/file_descriptor.h"
#include "support/fake_clock.h"
#include "support/testing.h"
#include "threads/inspection.h"

namespace duzevu {
namespace {

// Adds its letter to the log at each turn, until it is killed.
host::Owned<ThreadObject> StartLogger(std::string& log, char letter, int32_t priority = 5) {
  auto thread = host::NewThread([&log, letter] {
    do log += letter;
    while (SwitchToNextThread());
  });
  ThreadSetPriority(thread.get(), 0, priority);
  threadRun(thread.get());
  return thread;
}

void Yield(int times) {
  while (times-- > 0) YieldToNextThread();
}

TEST(Threads, ShareTurnsByPriorityWithNewSlotsInFront) {
  ObjectLeakCheck leaks;
  std::string log;
  auto five = StartLogger(log, 'a', 5), ten = StartLogger(log, 'b', 10);
  auto nextCycle = [&] {
    for (log.clear(); log.empty();) YieldToNextThread();
    return log;
  };
  EXPECT_EQ(nextCycle(), "bbbbbbbbbbaaaaa");
  ThreadSetPriority(five.get(), 0, 7);
  ThreadSetPriority(ten.get(), 0, 0);
  nextCycle();
  EXPECT_EQ(nextCycle(), "aabbbbbbbbbbaaaaa");
  ThreadSetPriority(five.get(), 0, 3);
  EXPECT_EQ(nextCycle(), "aabbbbbbbbbba");

  EXPECT_EQ(DebuggerThreadCount(), 2);
  EXPECT_EQ(Adopt(DebuggerThreadLookup(nullptr, 0)).get(), ten.get());
  EXPECT_EQ(DebuggerInspectThreadStack(2).record, GetMainThread());
  ThreadKill(five.get());
  ThreadKill(ten.get());
  EXPECT_FALSE(HasBackgroundTask());
}

TEST(Threads, SleepAcrossTheWrapOfTheClockWhileTheProcessWaits) {
  FakeClock clock((int64_t{1} << 32) / 1000);
  std::vector<int64_t> wakings;
  for (int32_t milliseconds : {700, 100}) {
    host::StartThread([&, milliseconds] {
      ThreadSleepCurrent(milliseconds);
      wakings.push_back(clock.ElapsedMilliseconds());
    });
  }
  Yield(10);
  EXPECT_EQ(ThreadsMinSleepTime(true), 100);
  ThreadSleepCurrent(1000);
  EXPECT_THAT(wakings, ElementsAre(100, 700));
  EXPECT_EQ(clock.ElapsedMilliseconds(), 1000);
}

TEST(Threads, SuspensionsAreCountedAndSleepsCanEndEarly) {
  FakeClock clock;
  std::string log;
  auto thread = StartLogger(log, 'x');
  auto runs = [&] {
    log.clear();
    Yield(20);
    return !log.empty();
  };
  ThreadSuspend(thread.get());
  ThreadSuspend(thread.get());
  ThreadResume(thread.get());
  EXPECT_EQ(ThreadGetState(thread.get()), kThreadSuspended);
  EXPECT_FALSE(runs());
  ThreadResume(thread.get());
  EXPECT_TRUE(runs());

  ThreadSleep(thread.get(), 1000, false);
  EXPECT_EQ(ThreadGetState(thread.get()), kThreadSleeping);
  EXPECT_FALSE(runs());
  ThreadResume(thread.get());
  EXPECT_TRUE(runs());
  ThreadSleep(thread.get(), 1000, true);
  EXPECT_TRUE(runs());

  DebuggerSuspendThreadDispatcher();
  EXPECT_FALSE(runs());
  DebuggerResumeThreadDispatcher();
  log.clear();
  for (int tick = 0; tick < 6; ++tick) {
    clock.Pass(17);
    RuntimeBackgroundTask();
  }
  EXPECT_NE(log, "");
  ThreadKill(thread.get());
}

TEST(Threads, RunOnceAtATimeAndMayBeKilledBeforeTheyStart) {
  int runs = 0;
  host::Owned<ThreadObject> thread = host::NewThread([&] {
    ++runs;
    EXPECT_EQ(Adopt(ZADAGetCurrentThread()).get(), thread.get());
    EXPECT_EQ(Raised([&] { threadRun(thread.get()); }), "ThreadAlreadyRunningException");
    EXPECT_EQ(Raised([&] { ThreadSetStackSize(thread.get(), 0, 1); }), "ThreadAlreadyRunningException");
    EXPECT_EQ(Raised([&] { ThreadKill(thread.get()); }), "ThreadEndException");
  });
  // Starting takes up its only slot of this cycle.
  ThreadSetPriority(thread.get(), 0, 1);
  threadRun(thread.get());
  int32_t firstID = ThreadGetID(thread.get());
  ThreadKill(thread.get());
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(ThreadGetState(thread.get()), kThreadNotRunning);

  threadRun(thread.get());
  EXPECT_THAT(ThreadGetID(thread.get()), testing::AllOf(testing::Ne(0), testing::Ne(firstID)));
  Yield(10);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(AsObject(thread.get())->refCount, 1);
}

TEST(Threads, AnExceptionOnItsWayStaysWithItsThread) {
  std::string caught;
  host::StartThread([&] {
    caught = Raised([] {
      RaiseNilObjectException();
      Yield(20);
      EXPECT_TRUE(ExceptionPending());
    });
  });
  EXPECT_FALSE(ExceptionPending());
  EXPECT_EQ(Raised(RaiseIllegalCastException), "IllegalCastException");
  Yield(40);
  EXPECT_EQ(caught, "NilObjectException");
}

TEST(Threads, WaitForADescriptorOrItsTimeLimit) {
  FakeClock clock;
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  FileDescriptor reader(ends[0]), writer(ends[1]);
  host::StartThread([&] {
    ThreadSleepCurrent(500);
    EXPECT_EQ(write(writer.get(), "x", 1), 1);
  });
  WaitForDescriptor(reader.get(), POLLIN, 100);
  EXPECT_EQ(clock.ElapsedMilliseconds(), 100);
  WaitForDescriptor(reader.get(), POLLIN);
  EXPECT_EQ(clock.ElapsedMilliseconds(), 500);
}

// Returns the lowest frame that it reached.
[[gnu::noinline]] char* Recurse() {
  RuntimeStackCheck();
  return ExceptionPending() ? reinterpret_cast<char*>(CurrentFrame()) : Recurse();
}

ptrdiff_t BytesUntilOverflow() {
  char* bottom = nullptr;
  EXPECT_EQ(Raised([&] { bottom = Recurse(); }), "StackOverflowException");
  return static_cast<const char*>(GetCurrentRuntimeThread()->StackTop()) - bottom;
}

TEST(Threads, RunawayRecursionIsCaughtAtNineTenthsOfEachStack) {
  EXPECT_NEAR(BytesUntilOverflow(), 0.9 * 262144, 512);
  for (int32_t size : {0, 2'000'000}) {
    ptrdiff_t used = 0;
    auto thread = host::NewThread([&] { used = BytesUntilOverflow(); });
    ThreadSetStackSize(thread.get(), 0, size);
    threadRun(thread.get());
    EXPECT_NEAR(used, 0.9 * (size ? size : 65536), 512);
  }
}

}  // namespace
}  // namespace duzevu
