/*
 * Counts timer fires, then lets two threads alternate under a critical section, while the main
 * thread pumps events until the work is done.
 */
#include "host/program.h"
#include "loop/timers.h"
#include "threads/locks.h"
#include "threads/scheduler.h"
#include "tour.h"

using namespace duzevu;

namespace {

void CountThreeFires() {
  int fires = 0;
  auto timer = NewInstance<TimerObject>(TimerClass());
  host::AddHandler(timer.get(), "Action", [&](TimerObject*) { ++fires; });
  timerPeriodSetter(timer.get(), 0, 5);
  timerModeSetter(timer.get(), 0, 2);
  while (fires < 3) RuntimeDoEvents(nullptr, 1);
  Show("A timer fired", fires);
}

void TakeTurnsAtALock() {
  string log;
  auto section = NewInstance<CriticalSectionObject>(CriticalSectionClass());
  auto worker = [&](const char* name) {
    // The name is captured by value, as the parameter is gone once worker returns; the log and the
    // section are shared by reference.
    return host::StartThread([&, name] {
      for (int round = 0; round < 3; ++round) {
        criticalsection_enter(section.get());
        log += name;
        // Sleeping with the lock held lets the other thread reach its enter and wait there.
        ThreadSleepCurrent(1);
        criticalsection_leave(section.get());
      }
    });
  };
  // Held while both threads are started, so that the first cannot run through its rounds before
  // the second exists.
  criticalsection_enter(section.get());
  host::Owned<ThreadObject> threads[] = {worker("ping "), worker("pong ")};
  criticalsection_leave(section.get());
  // The threads use locals of this function, so it must not return before both have ended.
  for (const auto& thread : threads) {
    while (ThreadGetState(thread.get()) != kThreadNotRunning) RuntimeDoEvents(nullptr, 1);
  }
  Show("Two threads share a lock", rtrim(log));
}

}  // namespace

void VisitThreads() {
  CountThreeFires();
  TakeTurnsAtALock();
}
