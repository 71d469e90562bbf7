// The library never runs by itself, so the host stands in for what a compiler emits around a program: the start-up
// sequence, the run-time classes of the built-in classes, handlers, and try/catch. Like a compiler's output, it uses
// the installed headers and the class catalogue alone.

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "duzevu/exceptions.h"
#include "duzevu/plugins.h"
#include "duzevu/program.h"
#include "host/class_builder.h"

extern "C" RuntimeObject* RunProtected(void (*body)(void*), void* context);

namespace duzevu::host {

// The one reference of an object that a call handed over, given back at the end. T may be an opaque record.
template <class T = RuntimeObject>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T* object) : object_(object) {}
  Owned(Owned&& other) : object_(other.release()) {}
  Owned& operator=(Owned other) { return std::swap(object_, other.object_), *this; }
  ~Owned() { RuntimeUnlockObject(reinterpret_cast<RuntimeObject*>(object_)); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_; }
  T* release() { return std::exchange(object_, nullptr); }

 private:
  T* object_ = nullptr;
};

// Starts the library, makes the built-in classes, and returns what the body returns. Once in a process. The body can
// run loop passes, timers and threads; there is no application object unless it makes one (see program.h). A debug
// build starts with DebugRuntimeInit instead.
int WithRuntime(const std::function<int()>& body, void (*start)() = RuntimeInit);

// Runs the body as a protected statement, and returns the exception that it raised or Nil. Raising returns normally: a
// C++ body goes on to its end, so it should leave after a call that raises, as compiled code does.
template <class Body>
Owned<RuntimeExceptionObject> Try(Body body) {
  RuntimeObject* exception = RunProtected([](void* context) { (*static_cast<Body*>(context))(); }, &body);
  return Owned(reinterpret_cast<RuntimeExceptionObject*>(exception));
}

// Empty for Nil.
std::string ClassNameOf(RuntimeObject* object);

// A plug-in's member by its key, with its true prototype.
RuntimeCode PluginEntrypoint(const char* key);
template <class Prototype>
Prototype* PluginMember(const char* key) {
  return reinterpret_cast<Prototype*>(PluginEntrypoint(key));
}

// What AddHandler is made of. The closure lives in the event row's delegate, and so as long as the handler.
void AddClosureHandler(RuntimeObject* object, const char* event, RuntimeCode code, std::shared_ptr<void> closure);
std::shared_ptr<void> ClosureOfHandler(RuntimeObject* object, RuntimeCode code);

template <class Lambda, class Result, class Sender, class... Arguments>
RuntimeCode TrampolineFor(Result (Lambda::*)(Sender, Arguments...) const) {
  static Result (*const trampoline)(Sender, Arguments...) = [](Sender sender, Arguments... arguments) {
    auto closure = std::static_pointer_cast<Lambda>(
        ClosureOfHandler(reinterpret_cast<RuntimeObject*>(sender), reinterpret_cast<RuntimeCode>(trampoline)));
    return (*closure)(sender, arguments...);
  };
  return reinterpret_cast<RuntimeCode>(trampoline);
}

// Handles an event of one object with a lambda that has the event's true prototype, the object first. It may capture;
// one lambda serves one event of an object.
template <class T, class Lambda>
void AddHandler(T* object, const char* event, Lambda handler) {
  AddClosureHandler(reinterpret_cast<RuntimeObject*>(object), event, TrampolineFor(&Lambda::operator()),
                    std::make_shared<Lambda>(std::move(handler)));
}

}  // namespace duzevu::host
