/*
 * Keeps one list of bare Pollable pointers for the loop and lets language objects join it through
 * adapters. ApplicationAddPollableObject wraps an object in a RuntimeObjectPoll, which holds a
 * reference to it and sits in both lists: sAdapters owns the adapter, sPollables only points at
 * it. PollPollableList then reaches the object's own method through the adapter's Poll. Removal
 * therefore has to clear sPollables before the adapter dies.
 */
#include "loop/pollables.h"

#include <list>

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/objects/classes.h"
#include "duzevu/application.h"
#include "loop/service_list.h"

namespace duzevu {
namespace {

constinit Immortal<ServiceList<Pollable>> sPollables;

// The object's _Poll, or null.
RuntimeCode PollMethodOf(RuntimeObject* object) {
  RuntimeInterface* entry = FindInterfaceEntry(object->classPtr, LookupObjectDefinition(PollableInterface()));
  // PollableInterface declares one method, so _Poll is slot 0.
  return entry && entry->methodCount > 0 ? entry->methods[0] : nullptr;
}

class RuntimeObjectPoll final : public Pollable {
 public:
  // The method is looked up once, here; an object without it is still listed, but its turn does
  // nothing.
  explicit RuntimeObjectPoll(RuntimeObject* object) : object_(object), poll_(PollMethodOf(object)) {}

  RuntimeObject* Object() const { return object_.get(); }

  void Poll() override {
    // The object may remove itself, and this adapter with it.
    Ref<> object = object_;
    if (poll_) CodeAs<void(RuntimeObject*)>(poll_)(object.get());
  }

 private:
  Ref<> object_;
  RuntimeCode poll_;
};

Immortal<std::list<RuntimeObjectPoll>> sAdapters;

// The objects are released last, since their destructors may come back to both lists.
template <class Predicate>
void RemoveAdapters(Predicate matches) {
  std::list<RuntimeObjectPoll> removed;
  for (auto next = sAdapters->begin(); next != sAdapters->end();) {
    // Stepping on first keeps `next` valid when this node moves to the other list.
    auto adapter = next++;
    if (!matches(adapter->Object())) continue;
    RemoveFromPollableList(&*adapter);
    removed.splice(removed.begin(), *sAdapters, adapter);
  }
}

}  // namespace

void AddToPollableList(Pollable* pollable) { sPollables->Add(pollable); }

void RemoveFromPollableList(Pollable* pollable) { sPollables->Remove(pollable); }

bool HasPollable() { return !sPollables->All().empty(); }

void PollPollableList() {
  sPollables->Walk([](Pollable& pollable) { pollable.Poll(); });
}

ObjectDefinition* PollableInterface() {
  return DefineInterface("_Pollable", [](InterfaceTable& table) { table.Sub("_Poll"); });
}

void ApplicationRemoveAllPollableObjects() {
  RemoveAdapters([](RuntimeObject*) { return true; });
}

}  // namespace duzevu

using namespace duzevu;

void ApplicationAddPollableObject(RuntimeObject*, RuntimeObject* item) {
  Require(item, "base");
  // A std::list never moves its elements, so the pointer stays good while others come and go. An
  // object added twice gets two adapters, and one ApplicationRemovePollableObject takes away both.
  AddToPollableList(&sAdapters->emplace_back(item));
}

void ApplicationRemovePollableObject(RuntimeObject*, RuntimeObject* item) {
  RemoveAdapters([&](RuntimeObject* object) { return object == item; });
}
