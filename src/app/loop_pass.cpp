#include "app/loop_pass.h"

#include <algorithm>
#include <vector>

#include "app/console_application.h"
#include "base/code.h"
#include "base/errors.h"
#include "base/immortal.h"
#include "core/exceptions/raise.h"
#include "core/objects/classes.h"
#include "files/items/folder_item_imp.h"
#include "loop/background_tasks.h"
#include "loop/pollables.h"
#include "loop/shutdown.h"
#include "loop/timers.h"
#include "loop/windowless.h"
#include "net/socket_core.h"
#include "panes/focus.h"
#include "panes/pane.h"
#include "platform/processes/autorelease_pool.h"
#include "serial/serial.h"
#include "threads/scheduler.h"

namespace duzevu {
namespace {

bool sHandleAllEvents = true;

void HandleQueuedEvents() {
  while (PumpedEventQueueHandleEvents() && sHandleAllEvents) continue;
}

void PollSockets() { NetIdle(false); }

// While any socket exists, long compiled loops, which trigger only the background tasks, serve the pollables too.
class PollingTask final : public BackgroundTask {
 public:
  PollingTask() : BackgroundTask(kNeverDue) {}
  void PerformTask() override { PollPollableList(); }

  void CountSockets(int32_t change) {
    sockets_ += change;
    SetPeriod(sockets_ > 0 ? 1 : kNeverDue);
  }

 private:
  int32_t sockets_ = 0;
};

// The steps of a pass that serve what a wait in the kernel can see become ready, in the pass's order.
constexpr void (*kServingSteps[])() = {RunFireTimers, RunFireSerial, PollSockets};

// The steps of a pass, in their order.
// clang-format off
constexpr void (*kSteps[])() = {
    FileSystemYield,
    Pane::AboutToYield,
    HandleQueuedEvents,
    PostHandleEvents,
    TriggerBackgroundTasks,
    YieldToNextThread,
    PollPollableList,
    RunFireTimers,
    RunFireSerial,
    PollSockets,
};
// clang-format on

}  // namespace

void EventLoopPass() {
  for (auto step : kSteps) {
    step();
    if (ExceptionPending()) return;
  }
}

namespace {

// Waits in the kernel until the deadline, serving the timers, ports and sockets as they become ready. It ends early
// when one of them raises, or starts a thread, which must have its turns in what is left of the wait.
void ServeUntil(int64_t deadline) {
  static constinit Immortal<std::vector<pollfd>> descriptors;
  for (int64_t left; (left = deadline - MonotonicMicroseconds()) > 0 && !HasMultipleThreads();) {
    descriptors->clear();
    AddSocketDescriptors(*descriptors);
    AddSerialDescriptors(*descriptors);
    // At least a millisecond for a timer, so that one that is due but must wait for its time to pass strictly is no
    // spin; the deadline itself is kept to the microsecond, since a whole millisecond more is a long time to a program
    // that loops on short waits.
    int64_t wait = std::min<int64_t>(std::max<int64_t>(MsecTillNextTimer(), 1) * 1000, left);
    WaitInKernelMicroseconds(*descriptors, wait);
    // For this pass only: what the wait saw is stale by the next.
    NoteSocketReadiness(*descriptors);
    bool raised = std::ranges::any_of(kServingSteps, [](auto step) {
      step();
      return ExceptionPending();
    });
    NoteSocketReadiness({});
    if (raised) return;
  }
}

}  // namespace

void CountSocketsForPolling(int32_t change) {
  // Made with the first socket, which gives it its place among the background tasks; after that only its period
  // changes.
  static Immortal<PollingTask> task;
  task->CountSockets(change);
}

void ServeDebugBuild() {
  NetIdle(true);
  if (!ExceptionPending()) PollPollableList();
}

void ModalEvents(bool handleAll) {
  bool wasContextualClick = std::exchange(gCMMClick, false);
  if (CurrentThreadHandlesEvents()) {
    sHandleAllEvents = handleAll;
    EventLoopPass();
    sHandleAllEvents = true;
  } else {
    YieldToNextThread();
  }
  gCMMClick = wasContextualClick;
}

void mainloop() {
  while (!IsAppShuttingDown() && !ExceptionPending()) {
    AutoreleasePool pool;
    CallFunctionWithExceptionHandling(EventLoopPass);
  }
}

intptr_t CallFunctionWithExceptionHandling(void (*function)()) {
  Ref<> app(GetConsoleApplicationObject());
  Require(app.get(), "whichObject");
  Require(function, "function");
  static const RuntimeCode method = FindMethodByName(app.get(), "_CallFunctionWithExceptionHandling");
  Require(method, "fp");
  return CodeAs<intptr_t(RuntimeObject*, void (*)())>(method)(app.get(), function);
}

}  // namespace duzevu

using namespace duzevu;

void RuntimeDoEvents(RuntimeObject*, int32_t milliseconds) {
  ModalEvents(false);
  if (milliseconds < 0 || ExceptionPending()) return;
  if (CurrentThreadHandlesEvents() && !HasMultipleThreads()) {
    int64_t deadline = MonotonicMicroseconds() + int64_t{milliseconds} * 1000;
    ServeUntil(deadline);
    int64_t left = deadline - MonotonicMicroseconds();
    if (left <= 0 || ExceptionPending()) return;
    milliseconds = static_cast<int32_t>((left + 999) / 1000);
  }
  // Other threads take the wait's turns, as a sleep gives them.
  ThreadSleepCurrent(milliseconds);
}
