/*
 * Drives the event loop under a fake clock and checks what one pass runs, in what order, and how
 * long a wait lasts. Many handlers append a word to one shared log; a test moves the clock, runs a
 * pass and compares the words that came out. Waits are measured by how far the fake clock has
 * moved, and one test uses the system's time instead. Tasks, pollers and timers are served from
 * the moment they are made until they are destroyed, so their scope decides what a pass reaches.
 */
#include <sys/wait.h>
#include <unistd.h>

#include "app/loop_pass.h"
#include "binding/interfaces.h"
#include "core/exceptions/raise.h"
#include "duzevu/plugin_calls.h"
#include "duzevu/program.h"
#include "host/program.h"
#include "loop/background_tasks.h"
#include "loop/event_queue.h"
#include "loop/pollables.h"
#include "loop/timers.h"
#include "net/socket_classes.h"
#include "support/fake_clock.h"
#include "support/testing.h"
#include "threads/scheduler.h"

namespace duzevu {
namespace {

using Action = std::function<void()>;

std::string sLog;

Action Logs(const char* word) {
  return [=] { sLog += word; };
}

std::string TakeLog() { return std::exchange(sLog, {}); }

// A duration of -1 makes one pass without a sleep: the fake clock stands still across it.
std::string LogOfPass() {
  RuntimeDoEvents(nullptr, -1);
  return TakeLog();
}

struct Task final : BackgroundTask {
  Task(int32_t period, Action action) : BackgroundTask(period), action(action) {}
  void PerformTask() override { action(); }
  Action action;
};

// Listed for as long as it lives. Tests also take pollers out early, so the destructor's removal
// may find nothing left and must then do nothing.
struct Poller final : Pollable {
  explicit Poller(Action action) : action(action) { AddToPollableList(this); }
  ~Poller() { RemoveFromPollableList(this); }
  void Poll() override { action(); }
  Action action;
};

// Mode 0 leaves the timer off, 1 fires it once and 2 repeats. The period goes in first, so the
// timer has it by the time the mode switches it on.
Ref<TimerObject> NewTimer(int32_t mode, int32_t period, Action action) {
  auto timer = NewInstance<TimerObject>(TimerClass());
  host::AddHandler(timer.get(), "Action", [=](TimerObject*) { action(); });
  timerPeriodSetter(timer.get(), 0, period);
  timerModeSetter(timer.get(), 0, mode);
  return timer;
}

TEST(Loop, APassServesEverythingInOrderAndOnlyOnTheMainThread) {
  FakeClock clock;
  auto timer = NewTimer(2, 1, Logs("timer "));
  Poller poller(Logs("poll "));
  Task task(0, Logs("task "));
  for (const char* word : {"first ", "second "}) {
    // The filter is a function without captures, so its word travels in the integer argument.
    InstallNativeEventFilter(
        [](EventRecord* event, intptr_t word) {
          if (event->what == kNullEvent && event->when == TickCount()) sLog += reinterpret_cast<const char*>(word);
        },
        reinterpret_cast<intptr_t>(word));
  }
  clock.Pass(2);
  // The timer was made first and the filters last, so the log does not follow the order of
  // creation. The timer, with a period of 1, is due at 2 ms.
  EXPECT_EQ(LogOfPass(), "first second task poll timer ");
  EXPECT_EQ(clock.ElapsedMilliseconds(), 2);

  host::StartThread([] { RuntimeDoEvents(nullptr, 0); });
  EXPECT_EQ(TakeLog(), "");
  RuntimeDoEvents(nullptr, 50);
  EXPECT_EQ(clock.ElapsedMilliseconds(), 52);
}

TEST(Loop, ARaiseEndsThePassAndItsSleep) {
  FakeClock clock;
  Poller poller(Logs("poll "));
  // Tasks run newest first, so failing raises before older has its turn. Neither older nor the
  // poller logs, and the clock stays at 0 because the 50 ms sleep never begins.
  Task older(0, Logs("task ")), failing(0, RaiseNilObjectException);
  EXPECT_EQ(Raised([] { RuntimeDoEvents(nullptr, 50); }), "NilObjectException");
  EXPECT_EQ(TakeLog(), "");
  EXPECT_EQ(clock.ElapsedMilliseconds(), 0);
}

// DoEvents sleeps the calling thread, and so gives the other threads their turns, also to one that a handler starts
// while it waits.
TEST(Loop, AThreadStartedWhileDoEventsWaitsTakesItsTurnsInTheWait) {
  FakeClock clock;
  std::vector<int64_t> woke;
  host::Owned<ThreadObject> thread;
  // A timer needs more than its period to pass, so this one fires at 11 ms. The thread starts
  // there and sleeps 100 ms twice, which gives 111 and 211.
  auto starter = NewTimer(1, 10, [&] {
    thread = host::StartThread([&] {
      for (int turn = 0; turn < 2; ++turn) {
        ThreadSleepCurrent(100);
        woke.push_back(clock.ElapsedMilliseconds());
      }
    });
  });
  RuntimeDoEvents(nullptr, 1000);
  EXPECT_EQ(woke, (std::vector<int64_t>{111, 211}));
  EXPECT_EQ(clock.ElapsedMilliseconds(), 1000);
}

TEST(Loop, DoEventsHandlesOneQueuedEventAndAFullPassAll) {
  auto post = [](uint32_t message) {
    PostLayerEvent(std::make_unique<PumpedEvent>(
        PumpedEvent{.kind = kKeyDownEvent, .record = {.message = message, .modifiers = kShiftModifier}}));
  };
  for (uint32_t message : {'c' << 8 | 1, 2, 'q' << 8 | 3}) post(message);
  RuntimeDoEvents(nullptr, -1);
  // The low byte of the first message was 1 and is now 'c' as well. The command modifier was added
  // to the handled event only; gLastModifiers keeps the posted shift.
  EXPECT_EQ(+mainevent.message, 'c' << 8 | 'c');
  EXPECT_EQ(+mainevent.modifiers, kShiftModifier | kCommandModifier);
  EXPECT_EQ(gLastModifiers, kShiftModifier);
  EXPECT_TRUE(gUpdateMenus && AnyPendingEvents());
  ModalEvents(true);
  EXPECT_EQ(+mainevent.message, 'q' << 8 | 3);
  EXPECT_FALSE(AnyPendingEvents());
}

TEST(Pollables, MayRemoveAnyOfThemWhilePolled) {
  Poller a(Logs("a")), b(Logs("b"));
  b.action = [&] {
    sLog += "b";
    RemoveFromPollableList(&a);
  };
  // The newer b is polled first. Taking a out moves b into the place that the walk visits next, so
  // b is polled twice in this pass and a not at all.
  EXPECT_EQ(LogOfPass(), "bb");
  AddToPollableList(&a);
  Poller c([&] {
    for (Poller* poller : {&a, &b, &c}) RemoveFromPollableList(poller);
  });
  EXPECT_EQ(LogOfPass(), "");
}

TEST(Pollables, AnObjectIsPolledForEachAdditionAndOutlivesItsOwnRemoval) {
  // Static, because the method is a plain function pointer and its lambda can capture nothing.
  static bool leaving = false;
  RuntimeClass* objectClass = host::ClassBuilder("Watcher")
                                  .Method(
                                      "_Poll%%",
                                      +[](RuntimeObject* self) {
                                        if (leaving) ApplicationRemovePollableObject(nullptr, self);
                                        sLog += "poll ";
                                      })
                                  .Destructor(+[](RuntimeObject*) { sLog += "gone"; })
                                  .Implements(ClassOfDefinition(PollableInterface()))
                                  .Build();
  ApplicationAddPollableObject(nullptr, NewInstance(ObjectClass()).get());
  Ref<> object = Adopt(RuntimeNewObject(objectClass));
  for (int i = 0; i < 2; ++i) ApplicationAddPollableObject(nullptr, object.get());
  object = nullptr;
  EXPECT_EQ(LogOfPass(), "poll poll ");
  leaving = true;
  // One removal takes out both additions, so there is one poll instead of two. The word is logged
  // after the removal and before "gone", so the object lives until its method returns.
  EXPECT_EQ(LogOfPass(), "poll gone");
}

TEST(BackgroundTasks, KeepTheirPeriodsAcrossTheWrapOfTheTickCount) {
  // The division rounds down, so at 60 ticks a second the clock starts at tick 4294967280, 16
  // short of the wrap.
  FakeClock clock((int64_t{1} << 32) / kTicksPerSecond);
  Task never(BackgroundTask::kNeverDue, Logs("never ")), second(60, Logs("second ")), always(0, Logs("always "));
  // A new task with a period of 60 is due at once. After that, 999 ms are only 59 whole ticks, and
  // one more millisecond completes the 60.
  EXPECT_EQ(LogOfPass(), "always second ");
  clock.Pass(999);
  EXPECT_EQ(LogOfPass(), "always ");
  clock.Pass(1);
  EXPECT_EQ(LogOfPass(), "always second ");
}

TEST(BackgroundTasks, CompiledLoopsRunThemOnceATickAndPollOnlyInADebugBuild) {
  FakeClock clock;
  Task task(0, Logs("task "));
  Poller poller(Logs("poll "));
  for (bool debug : {false, true}) {
    gDebugBuild = debug;
    for (int i = 0; i < 3; ++i) RuntimeBackgroundTask();
    EXPECT_EQ(TakeLog(), debug ? "task poll " : "task ");
    clock.Pass(17);
  }
}

// The library's own long loops, such as a copy of rows, call the tasks too, and so does a plug-in that yields; one that
// raised ends their turns until the exception has reached its handler. The tick that they skipped is still owed: the
// first call after the handler takes its turn, without waiting for the clock to raise the signal again, which nothing
// does where no thread could be made for it.
TEST(BackgroundTasks, TakeNoTurnWhileAnExceptionIsOnItsWay) {
  FakeClock clock;
  int turns = 0;
  Task task(0, [&] {
    sLog += "task ";
    if (++turns == 1) RaiseNilObjectException();
  });
  EXPECT_EQ(Raised([&] {
              for (int tick = 0; tick < 3; ++tick) {
                if (tick > 0) clock.Pass(17);
                RuntimeBackgroundTask();
                ZADAYieldToKX();
              }
            }),
            "NilObjectException");
  EXPECT_EQ(TakeLog(), "task ");
  RuntimeBackgroundTask();
  EXPECT_EQ(TakeLog(), "task ");
}

TEST(BackgroundTasks, CompiledLoopsPollWhileASocketExists) {
  FakeClock clock;
  Poller poller(Logs("poll "));
  // The socket dies with its iteration, so the second one runs without it. gDebugBuild has to be
  // false here, as a debug build polls in either case.
  for (bool socketExists : {true, false}) {
    Ref<> socket = socketExists ? NewInstance(TCPSocketClass()) : nullptr;
    RuntimeBackgroundTask();
    EXPECT_EQ(TakeLog(), socketExists ? "poll " : "");
    clock.Pass(17);
  }
}

TEST(BackgroundTasks, CompiledLoopsRunThemInEveryTickThatTheStandInClockEnters) {
  FakeClock clock;
  int runs = 0;
  Task task(0, [&] { ++runs; });
  // A tick is 16 2/3 ms, so a millisecond at a time enters one at 0, 17, 34, 50, 67, 84 and 100 ms.
  for (int millisecond = 0; millisecond <= 100; ++millisecond) {
    for (int call = 0; call < 3; ++call) RuntimeBackgroundTask();
    clock.Pass(1);
  }
  EXPECT_EQ(runs, 7);
}

// On the system's time the loop stops reading the clock between ticks, and must still see them pass, in a child made
// by fork too.
TEST(BackgroundTasks, CompiledLoopsRunThemAsTheSystemsTicksPass) {
  auto runsThrice = [] {
    int runs = 0;
    Task task(0, [&] { ++runs; });
    // Five seconds of real time bound the wait, so ticks that never come fail the test and do not
    // hang it.
    int64_t giveUp = MonotonicMicroseconds() + 5'000'000;
    while (runs < 3 && MonotonicMicroseconds() < giveUp) RuntimeBackgroundTask();
    return runs == 3;
  };
  EXPECT_TRUE(runsThrice());
  // fork copies only the calling thread, so a thread that marks the ticks in the parent does not
  // run in the child. _exit returns the result without running the test program's exit handlers.
  pid_t child = fork();
  if (child == 0) _exit(runsThrice() ? 0 : 1);
  // Stays -1, and so fails the check, if fork or waitpid fails.
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
}

TEST(Timers, FireStrictlyAfterTheirPeriodAndNeverCatchUp) {
  // The count of milliseconds wraps 296 ms after this start, within the 1000 ms step below.
  FakeClock clock((int64_t{1} << 32) / 1000);
  EXPECT_EQ(MsecTillNextTimer(), 20000);
  auto off = NewTimer(0, 100, Logs("off ")), once = NewTimer(1, 100, Logs("once ")),
       many = NewTimer(2, 100, Logs("many "));
  // At 100 ms nothing is due, at 101 both are. The step to 1101 covers several periods but brings
  // one firing, and the period restarts there: 1102 is too early, 1202 is not.
  const struct {
    int64_t wait;
    const char* fired;
  } steps[] = {{100, ""}, {1, "many once "}, {1000, "many "}, {1, ""}, {100, "many "}};
  for (auto [wait, fired] : steps) {
    clock.Pass(wait);
    EXPECT_EQ(LogOfPass(), fired) << clock.ElapsedMilliseconds();
  }
  EXPECT_EQ(MsecTillNextTimer(), 100);

  // A reset makes even a timer of mode 0 fire when its period has passed. While the dispatcher is
  // suspended, that firing is held back and not lost.
  RuntimeTimerReset(off.get());
  TimerEnabledSetter(many.get(), 0, false);
  clock.Pass(101);
  DebuggerSuspendTimerDispatcher();
  EXPECT_EQ(LogOfPass(), "");
  DebuggerResumeTimerDispatcher();
  EXPECT_EQ(LogOfPass(), "off ");
}

TEST(Timers, MayBeDestroyedByAHandlerAndThenReleaseTheirReceivers) {
  FakeClock clock;
  RuntimeClass* receiverClass = host::ClassBuilder("Receiver")
                                    .Method(
                                        "performaction%%", +[](RuntimeObject*) { sLog += "receiver "; })
                                    .Implements(ClassOfDefinition(ActionNotificationReceiverClass()))
                                    .Build();
  // Declared before the timers, so it is destroyed after them.
  ObjectLeakCheck leaks;
  Ref<TimerObject> oldest = NewTimer(2, 0, Logs("oldest ")), doomed = NewTimer(2, 1, Logs("doomed ")), newest;
  // The handler destroys its own timer and the next in line while it runs, and its last statement
  // must still work. The pass ends early after that, so oldest, though due, fires only in the next
  // one.
  newest = NewTimer(2, 1, [&] {
    doomed = newest = nullptr;
    sLog += "newest ";
  });
  TimerAddActionNotificationReceiver(newest.get(), Adopt(RuntimeNewObject(receiverClass)).get());
  clock.Pass(2);
  EXPECT_EQ(LogOfPass(), "receiver newest ");
  clock.Pass(1);
  EXPECT_EQ(LogOfPass(), "oldest ");
}

// A wait in DoEvents lasts until the next timer is due, as the last scan found; a scan that ended early, or a period
// changed after it, must not make the wait longer than the timers allow.
TEST(Timers, AWaitInDoEventsEndsWhenAnyTimerIsDue) {
  FakeClock clock;
  int fires = 0;
  auto counts = [&] { ++fires; };
  Ref<TimerObject> steady, other;
  const struct {
    const char* after;
    std::function<void()> arrange;
  } cases[] = {
      {"a newer timer destroyed itself in its Action",
       [&] {
         steady = NewTimer(2, 100, counts);
         other = NewTimer(1, 10, [&] { other = nullptr; });
       }},
      {"an older timer's Action shortened the period",
       [&] {
         // Timers are scanned newest first, so at 11 ms the scan has already passed steady with
         // its 20000 when this shortens the period.
         other = NewTimer(1, 10, [&] { timerPeriodSetter(steady.get(), 0, 100); });
         steady = NewTimer(2, 20000, counts);
       }},
      {"a Mode below 0, which repeats", [&] { steady = NewTimer(-1, 100, counts); }},
  };
  for (auto& [after, arrange] : cases) {
    arrange();
    fires = 0;
    RuntimeDoEvents(nullptr, 1000);
    // A period of 100 fires every 101 ms, so nine firings take about 909 ms and a tenth does not
    // fit into 1000. A wait that overshoots gives fewer.
    EXPECT_EQ(fires, 9) << after;
    steady = other = nullptr;
  }
}

// Nor may a timer that is gone shorten it: with the last one destroyed, by the program or by its own Action, nothing
// is due.
TEST(Timers, AWaitInDoEventsIsNotCutShortByATimerThatIsGone) {
  FakeClock clock;
  auto timer = NewTimer(2, 10, Logs("timer "));
  clock.Pass(11);
  EXPECT_EQ(LogOfPass(), "timer ");
  timer = nullptr;
  clock.Pass(20);
  EXPECT_EQ(LogOfPass(), "");
  // 20000 is the answer when no timer is waiting, the same as before any was made.
  EXPECT_EQ(MsecTillNextTimer(), 20000);

  timer = NewTimer(2, 10, [&] { timer = nullptr; });
  clock.Pass(11);
  EXPECT_EQ(LogOfPass(), "");
  EXPECT_EQ(timer, nullptr);
  EXPECT_EQ(MsecTillNextTimer(), 20000);
}

}  // namespace
}  // namespace duzevu
