#include "loop/timers.h"

#include <algorithm>
#include <optional>

#include "binding/notifiers.h"
#include "core/definitions/class_table.h"
#include "core/exceptions/raise.h"
#include "platform/processes/clock.h"

namespace duzevu {

struct TimerObject : RuntimeObject {
  TimerObject* newer;
  TimerObject* older;
  int32_t mode;
  int32_t period;
  int32_t enabled;  // a Boolean, but intGetter reads it
  int64_t lastFire;
  ActionNotifierHandler receivers;
};

namespace {

enum Mode : int32_t { kModeOff, kModeSingle, kModeMultiple };

constexpr int32_t kDefaultPeriod = 1000;
constexpr uint32_t kNothingDue = 20000;

Event<void()> sAction{TimerClass};

TimerObject* sNewestTimer = nullptr;
std::optional<int64_t> sNextDue;
int64_t sLastScan = -1;
bool sDispatcherSuspended = false;

int64_t TimerNowMilliseconds() { return MonotonicMicroseconds() / 1000; }

void RestartPeriod(TimerObject* timer) { sNextDue = timer->lastFire = TimerNowMilliseconds(); }

// A timer without references is waiting for its finalizer.
bool IsArmed(const TimerObject* timer) { return timer->enabled && timer->mode != kModeOff && timer->refCount > 0; }

// The wait in DoEvents lasts until the earliest of these, so every timer that can fire takes part, whatever its mode.
void NoteDue(const TimerObject* timer) {
  int64_t due = timer->lastFire + timer->period;
  sNextDue = std::min(sNextDue.value_or(due), due);
}

// Returns whether the scan can go on from this timer.
bool Fire(TimerObject* timer, int64_t now) {
  timer->lastFire = now;
  if (timer->mode == kModeSingle) timer->mode = kModeOff;
  Ref<TimerObject> keepAlive(timer);
  timer->receivers.PerformAction();
  if (!ExceptionPending()) sAction.Fire(timer);
  return timer->refCount > 1 && !ExceptionPending();
}

}  // namespace

ObjectDefinition* TimerClass() {
  return DefineClass<TimerObject>("Timer", [](auto& table) {
    auto lowByteGetter = LINK_AS("intGetter", CodeAs<uint8_t(RuntimeObject*, intptr_t)>(AsCode(intGetter)));
    table.Initializer(LINK(RuntimeTimerConstructor));
    table.Finalizer(LINK(RuntimeTimerDestructor));
    table.Implements(ActionSourceClass);
    table.Event(sAction, "Action");
    table.Constant("ModeOff", kModeOff);
    table.Constant("ModeSingle", kModeSingle);
    table.Constant("ModeMultiple", kModeMultiple);
    table.Property("Mode", integerType, LINK(intGetter), LINK(timerModeSetter)).Argument(OffsetOf(&TimerObject::mode));
    table.Property("Period", integerType, LINK(intGetter), LINK(timerPeriodSetter))
        .Argument(OffsetOf(&TimerObject::period));
    table.Property("Enabled", booleanType, lowByteGetter, LINK(TimerEnabledSetter))
        .Argument(OffsetOf(&TimerObject::enabled));
    table.Property("__kxf_mImp", integerType, Link<int32_t()>(nullptr, nullptr));
    table.Sub("Reset", LINK(RuntimeTimerReset));
    table.Sub("addActionNotificationReceiver", LINK(TimerAddActionNotificationReceiver),
              Param("receiver", ActionNotificationReceiverClass));
    table.Sub("removeActionNotificationReceiver", LINK(TimerRemoveActionNotificationReceiver),
              Param("receiver", ActionNotificationReceiverClass));
  });
}

void RunFireTimers() {
  if (!sNewestTimer || sDispatcherSuspended) return;
  int64_t now = TimerNowMilliseconds();
  if (std::exchange(sLastScan, now) == now) return;
  sNextDue.reset();
  for (TimerObject* timer = sNewestTimer; timer; timer = timer->older) {
    if (!IsArmed(timer)) continue;
    if (now - timer->lastFire > timer->period && !Fire(timer, now)) {
      // The timers after this one wait for the next pass, which must not wait for them. A timer that was the last one
      // and destroyed itself leaves none to wait for.
      if (sNewestTimer) sNextDue = now;
      return;
    }
    if (IsArmed(timer)) NoteDue(timer);
  }
}

bool HasTimer() { return sNewestTimer; }

uint32_t MsecTillNextTimer() {
  return sNextDue ? std::max<int64_t>(*sNextDue - TimerNowMilliseconds(), 0) : kNothingDue;
}

void DebuggerSuspendTimerDispatcher() { sDispatcherSuspended = true; }

void DebuggerResumeTimerDispatcher() { sDispatcherSuspended = false; }

}  // namespace duzevu

using namespace duzevu;

void RuntimeTimerConstructor(TimerObject* self) {
  self->period = kDefaultPeriod;
  self->enabled = true;
  self->older = std::exchange(sNewestTimer, self);
  if (self->older) self->older->newer = self;
  RestartPeriod(self);
}

void RuntimeTimerDestructor(TimerObject* self) {
  (self->newer ? self->newer->older : sNewestTimer) = self->older;
  if (self->older) self->older->newer = self->newer;
  // No scan follows while no timer is left, and what the last one found is due no more.
  if (!sNewestTimer) sNextDue.reset();
  DestroyMembersLast(self);
}

void timerModeSetter(TimerObject* self, intptr_t, int32_t mode) {
  self->mode = mode;
  RestartPeriod(self);
}

void TimerEnabledSetter(TimerObject* self, intptr_t, uint8_t enabled) {
  self->enabled = enabled;
  RestartPeriod(self);
}

void timerPeriodSetter(TimerObject* self, intptr_t, int32_t period) {
  self->period = std::max(period, 1);
  if (IsArmed(self)) NoteDue(self);
}

void RuntimeTimerReset(TimerObject* obj) {
  Require(obj, "obj");
  if (obj->mode == kModeOff) obj->mode = kModeSingle;
  RestartPeriod(obj);
}

void TimerAddActionNotificationReceiver(TimerObject* self, RuntimeObject* receiver) {
  self->receivers.AddHandler(receiver);
}

void TimerRemoveActionNotificationReceiver(TimerObject* self, RuntimeObject* receiver) {
  self->receivers.RemoveHandler(receiver);
}
