// The events of built-in classes, each typed by its handler's prototype, so that a handler is always called through
// its true prototype.

#pragma once

#include "base/code.h"
#include "core/definitions/definition.h"
#include "core/objects/ref.h"

namespace duzevu {

// The library's side of a built-in class's event: a static that the class table binds and that the class's code fires.
// The prototype is the handler's, without the object that comes first.
template <class Prototype>
struct Event;

template <class Result, class... Arguments>
struct Event<Result(Arguments...)> {
  constexpr Event() = default;
  // The class whose table binds the event. An object of the class can exist before anything has asked for the class's
  // members, so the event describes the class when it is first looked at.
  constexpr explicit Event(DefinitionFunction owner) : owner(owner) {}

  bool IsHandled(RuntimeObject* object) const { return FindObjectCode(object, Hook()); }

  // Calls the object's handler, if any; without one the result is 0. The handler can do anything: raise, switch
  // threads, or drop the last reference to the object.
  Result Fire(RuntimeObject* object, Arguments... arguments) const {
    RuntimeCode handler = FindObjectCode(object, Hook());
    return handler ? CodeAs<Result(RuntimeObject*, Arguments...)>(handler)(object, arguments...) : Result();
  }

  const ObjectHook* Hook() const {
    if (!hook && owner) [[unlikely]] {
      owner();
    }
    return hook;
  }

  ObjectHook* hook = nullptr;
  DefinitionFunction owner = nullptr;
};

}  // namespace duzevu
