// The library never runs by itself, so the host stands in for what a compiler emits around a program: the start-up
// sequence, the run-time classes of the built-in definitions, handlers, and try/catch.

#pragma once

#include <functional>
#include <memory>

#include "core/definitions/registry.h"
#include "duzevu/exceptions.h"
#include "duzevu/plugins.h"
#include "duzevu/program.h"
#include "host/class_builder.h"

extern "C" RuntimeObject* HostTry(void (*body)(void*), void* context);

namespace duzevu::host {

// Starts the library, makes the built-in classes, and returns what the body returns. Once in a process. The body can
// run loop passes, timers and threads; there is no application object unless it makes one (see program.h). A debug
// build starts with DebugRuntimeInit instead.
int WithRuntime(const std::function<int()>& body, void (*start)() = RuntimeInit);

// Runs the body as a protected statement, and returns the exception that it raised or Nil. Raising returns normally: a
// C++ body goes on to its end, so it should leave after a call that raises, as compiled code does.
template <class Body>
Ref<RuntimeExceptionObject> Try(Body body) {
  RuntimeObject* exception = HostTry([](void* context) { (*static_cast<Body*>(context))(); }, &body);
  return Adopt(static_cast<RuntimeExceptionObject*>(exception));
}

// Empty for Nil.
inline string ClassNameOf(RuntimeObject* object) { return object ? object->classPtr->name : nullptr; }

// A plug-in's member by its key, with its true prototype.
template <class Prototype>
Prototype* PluginMember(const string& key) {
  return CodeAs<Prototype>(RuntimeLookupPluginEntrypoint(key.get()));
}

// What AddHandler is made of. The closure lives in the event row's delegate, and so as long as the handler.
void AddClosureHandler(RuntimeObject* object, const char* event, RuntimeCode code, std::shared_ptr<void> closure);
std::shared_ptr<void> ClosureOfHandler(RuntimeObject* object, RuntimeCode code);

template <class Lambda, class Result, class Sender, class... Arguments>
RuntimeCode TrampolineFor(Result (Lambda::*)(Sender, Arguments...) const) {
  static Result (*const trampoline)(Sender, Arguments...) = [](Sender sender, Arguments... arguments) {
    auto closure = std::static_pointer_cast<Lambda>(ClosureOfHandler(AsObject(sender), AsCode(trampoline)));
    return (*closure)(sender, arguments...);
  };
  return AsCode(trampoline);
}

// Handles an event of one object with a lambda that has the event's true prototype, the object first. It may capture;
// one lambda serves one event of an object.
template <class T, class Lambda>
void AddHandler(T* object, const char* event, Lambda handler) {
  AddClosureHandler(AsObject(object), event, TrampolineFor(&Lambda::operator()),
                    std::make_shared<Lambda>(std::move(handler)));
}

}  // namespace duzevu::host
