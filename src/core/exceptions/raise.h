// Raising rewrites one return address and then returns normally, so C++ destructors run as usual. Library code raises
// once and leaves with a neutral result. After a call that may have raised (a conversion, a program's operator, an
// event handler in a loop) it asks ExceptionPending before it does any more work.

#pragma once

#include <cstddef>
#include <vector>

#include "core/exceptions/stack.h"
#include "core/objects/ref.h"
#include "duzevu/exceptions.h"

namespace duzevu {

// What raising keeps for each cooperative thread.
struct ExceptionState {
  // A return address that leads to a handler now. The record outlives the return and is dropped when next looked at.
  struct Diversion {
    StackFrame* frame;
    uintptr_t handler;
  };

  const void* stackTop = nullptr;  // the outermost frame that can hold a handler
  Ref<> current;                   // for TakeCurrentException
  std::vector<Diversion> diversions;
  size_t shielded = 0;  // so many of the oldest diversions are hidden
};

// The running thread's state; at first the main thread's. The scheduler changes it at every switch.
extern ExceptionState* gExceptionState;

bool AnyDiversionAhead();

// Whether an exception is on its way to a handler above the caller. It is false for one that a callee raised and
// caught itself, and for one that no handler takes.
inline bool ExceptionPending() {
  return gExceptionState->diversions.size() > gExceptionState->shielded && AnyDiversionAhead();
}

// Hides the exceptions already on their way, for code that must run in full while they pass, such as a destructor.
class PendingExceptionShield {
 public:
  PendingExceptionShield() : outer_(std::exchange(gExceptionState->shielded, gExceptionState->diversions.size())) {}
  PendingExceptionShield(const PendingExceptionShield&) = delete;
  ~PendingExceptionShield() { gExceptionState->shielded = outer_; }

 private:
  size_t outer_;
};

// The monitor sees each exception as it is first raised. Null removes it.
void SetExceptionMonitor(RuntimeObjectHook monitor);

// The hook gets the exceptions that nothing catches. When it returns, so does the raise.
using UnhandledExceptionHook = uint8_t (*)(RuntimeObject* exception);
void SetUnhandledExceptionHook(UnhandledExceptionHook hook);

}  // namespace duzevu
