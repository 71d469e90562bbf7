#include "core/objects/events.h"

#include <algorithm>

#include "base/errors.h"
#include "core/exceptions/exception_classes.h"
#include "core/objects/classes.h"
#include "core/objects/ref.h"
#include "text/reports.h"

namespace duzevu {
namespace {

constexpr char kNotAdded[] = "The event handler you are trying to remove has not been added with AddHandler.";

std::span<RuntimeEvent> EventsOf(RuntimeObject* object) {
  return {object->eventTable, static_cast<size_t>(object->classPtr->events.count)};
}

void RequireTarget(RuntimeObject* target) {
  Require(target, "target");
  Require(target->classPtr, "target->classPtr");
}

RuntimeEvent& EventRow(RuntimeObject* target, int32_t index) {
  Require(index >= 0 && index < target->classPtr->events.count, "target->classPtr->events.count > index");
  return target->eventTable[index];
}

void CopyEventTable(RuntimeObject* target) {
  auto shared = RowsOf(target->classPtr->events);
  target->eventTable = new RuntimeEvent[shared.size()];
  std::ranges::copy(shared, target->eventTable);
  for (RuntimeEvent& row : EventsOf(target)) {
    Require(!row.delegate, "target->eventTable[ctr].delegate == NULL");
    RuntimeLockString(row.name);
  }
}

bool HaveSameMethod(RuntimeObject* a, RuntimeObject* b) {
  return a && b && static_cast<RuntimeDelegate*>(a)->code == static_cast<RuntimeDelegate*>(b)->code;
}

}  // namespace

void ReleaseOwnEventTable(RuntimeObject* object) {
  auto rows = EventsOf(object);
  object->eventTable = object->classPtr->events.rows;
  for (RuntimeEvent& row : rows) {
    RuntimeUnlockString(row.name);
    RuntimeUnlockObject(row.delegate);
  }
  delete[] rows.data();
}

}  // namespace duzevu

using namespace duzevu;

void RuntimeAddEventHandler(RuntimeObject* target, int32_t index, RuntimeCode code, RuntimeObject* delegate) {
  RequireTarget(target);
  if (!HasOwnEventTable(target)) CopyEventTable(target);
  RuntimeEvent& row = EventRow(target, index);
  if (row.code) {
    return RaiseExceptionClassWMessage(RuntimeExceptionClass(),
                                       "Attempting to add a handler for an event that was already handled.");
  }
  row.code = code;
  RuntimeUnlockObject(std::exchange(row.delegate, Retained(delegate)));
}

void RuntimeRemoveEventHandler(RuntimeObject* target, int32_t index, RuntimeCode code, RuntimeObject* delegate) {
  RequireTarget(target);
  if (!HasOwnEventTable(target)) return RaiseExceptionClassWMessage(RuntimeExceptionClass(), kNotAdded);
  RuntimeEvent& row = EventRow(target, index);
  if (!Verify(row.code == code && HaveSameMethod(row.delegate, delegate), "false", kNotAdded)) return;
  row.code = nullptr;
  RuntimeUnlockObject(std::exchange(row.delegate, nullptr));
}

void RuntimeInstallInstanceEventHandler(RuntimeObject* target, stringStorage* eventName, RuntimeCode code) {
  RequireTarget(target);
  RuntimeEvent* row = FindLastRow(EventsOf(target), eventName);
  if (!row) return Report("false", ("Event " + string(eventName) + " not found."));
  RuntimeAddEventHandler(target, row - target->eventTable, code, nullptr);
}

uint8_t RuntimeIsEventHandled(RuntimeObject* target, stringStorage* className, stringStorage* eventName) {
  Require(target, "target");
  string wanted = className;
  RuntimeClass* ancestor = target->classPtr;
  while (ancestor && wanted.Compare(ancestor->name) != 0) ancestor = ancestor->superclass;
  if (!ancestor) {
    Report("classPtr", ("Object does not inherit from " + wanted));
    return false;
  }
  RuntimeEvent* row = FindLastRow(RowsOf(ancestor->events), eventName);
  if (!row) {
    Report("false", (wanted + " does not have an event named " + eventName));
    return false;
  }
  return target->eventTable[row - ancestor->events.rows].code != nullptr;
}
