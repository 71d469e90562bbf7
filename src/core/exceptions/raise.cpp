#include "core/exceptions/raise.h"

#include "base/byte_order.h"
#include "base/errors.h"
#include "base/immortal.h"
#include "core/arrays/arrays.h"
#include "core/exceptions/return_addresses.h"

namespace duzevu {
namespace {

Immortal<ExceptionState> sMainThreadState;
RuntimeObjectHook sExceptionMonitor = nullptr;
UnhandledExceptionHook sUnhandledExceptionHook = nullptr;

// Naming raises nothing, which would send another exception on ahead of this one: short of memory, the names end early.
void RecordStack(RuntimeArray* names, StackFrame* raiser) {
  if (!names) return;
  RefreshReturnAddresses();
  ResizeArray(names, 0);
  CrawlStack(raiser, gExceptionState->stackTop, [&](StackFrame* frame) {
    const string& name = FunctionNameAt(ReturnAddressOf(frame));
    return !name.IsEmpty() && !AppendTextWithoutRaising(names, name);
  });
}

// Hands the exception to the handler that covers the call made by `caller`, and returns its address; 0 for none.
uintptr_t OfferToFrame(RuntimeObject* exception, StackFrame* caller, uintptr_t returnAddress) {
  FrameHandler handler = HandlerAt(returnAddress);
  switch (handler.kind) {
    case FrameHandler::kNone: return 0;
    case FrameHandler::kLandingPad: gExceptionState->current = Ref(exception); break;
    case FrameHandler::kMarked:
      if (handler.frameOffset) {
        StoreLittleEndian<RuntimeObject*>(reinterpret_cast<char*>(caller) + handler.frameOffset, Retained(exception));
      }
      break;
  }
  return handler.code;
}

[[gnu::noinline]] void SendToHandler(RuntimeObject* exception) {
  ExceptionState& state = *gExceptionState;
  ExceptionPending();  // drops the diversions that are over
  RefreshReturnAddresses();
  StackFrame* frame = CurrentFrame();
  while (StackFrame* caller = CallerOf(frame, state.stackTop)) {
    if (uintptr_t handler = OfferToFrame(exception, caller, ReturnAddressOf(frame))) {
      frame->returnAddress = handler;
      return state.diversions.push_back({frame, handler});
    }
    frame = caller;
  }
  RuntimeUnhandledException(exception);
}

}  // namespace

constinit ExceptionState* gExceptionState = sMainThreadState.get();

[[gnu::noinline]] bool AnyDiversionAhead() {
  ExceptionState& state = *gExceptionState;
  for (; state.diversions.size() > state.shielded; state.diversions.pop_back()) {
    // Stack memory that is no longer in use may still hold the handler's address, so the frame must be on the chain.
    auto [diverted, handler] = state.diversions.back();
    StackFrame* frame = CurrentFrame();
    while (frame && frame < diverted) frame = CallerOf(frame, state.stackTop);
    if (frame == diverted && ReturnAddressOf(frame) == handler) return true;
  }
  return false;
}

void SetExceptionMonitor(RuntimeObjectHook monitor) { sExceptionMonitor = monitor; }

void SetUnhandledExceptionHook(UnhandledExceptionHook hook) { sUnhandledExceptionHook = hook; }

}  // namespace duzevu

using namespace duzevu;

[[gnu::noinline]] void RuntimeRaiseException(RuntimeObject* exception) {
  if (!exception) return;
  RecordStack(static_cast<RuntimeExceptionObject*>(exception)->Stack,
              CallerOf(CurrentFrame(), gExceptionState->stackTop));
  if (sExceptionMonitor) sExceptionMonitor(exception);
  SendToHandler(exception);
}

void RuntimeReraiseException(RuntimeObject* exception) {
  if (exception) SendToHandler(exception);
}

RuntimeObject* TakeCurrentException() { return gExceptionState->current.Detach(); }

uint8_t RuntimeUnhandledException(RuntimeObject* exception) {
  Require(sUnhandledExceptionHook, "sUnhandledExceptionHook");
  return sUnhandledExceptionHook(exception);
}
