// Walking the machine stack by its frame pointers, and naming the functions on it.

#pragma once

#include <cstdint>
#include <optional>

#include "text/string.h"

namespace duzevu {

// What a frame pointer points at.
struct StackFrame {
  StackFrame* caller;
  uintptr_t returnAddress;  // in the caller's function
};

[[gnu::always_inline]] inline StackFrame* CurrentFrame() {
  return static_cast<StackFrame*>(__builtin_frame_address(0));
}

// The frame that called this one, or null when the chain leaves the stack that ends at `top`. Foreign code keeps
// anything it likes in the frame pointer's register, so nothing else follows `caller`.
[[gnu::no_sanitize_address]] inline StackFrame* CallerOf(const StackFrame* frame, const void* top) {
  StackFrame* caller = frame->caller;
  bool aligned = reinterpret_cast<uintptr_t>(caller) % alignof(StackFrame) == 0;
  return caller > frame && caller <= top && aligned ? caller : nullptr;
}

[[gnu::no_sanitize_address]] inline uintptr_t ReturnAddressOf(const StackFrame* frame) { return frame->returnAddress; }
[[gnu::no_sanitize_address]] inline bool IsOutermost(const StackFrame* frame) { return !frame->caller; }

// Calls visit(frame) from `first` outward until it returns true, and returns whether it did.
template <class Visit>
bool CrawlStack(StackFrame* first, const void* top, Visit visit) {
  for (StackFrame* frame = first; frame && frame <= top && !IsOutermost(frame); frame = CallerOf(frame, top)) {
    if (visit(frame)) return true;
  }
  return false;
}

struct FunctionInformation {
  string name;
  uintptr_t offset;  // of the address from the function's start
};

// The function that holds the address.
std::optional<FunctionInformation> LocateFunctionInformation(uintptr_t address);

// The function that a frame returns into.
std::optional<FunctionInformation> DecodeStackInformation(const StackFrame* frame);

}  // namespace duzevu
