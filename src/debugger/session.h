// The run-time side of a debug session: the link, breaks, steps, breakpoints, and what the commands change.

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/immortal.h"
#include "core/exceptions/stack.h"
#include "core/objects/ref.h"
#include "debugger/connection.h"
#include "duzevu/debugger.h"
#include "threads/scheduler.h"

namespace duzevu {

enum class StepMode : int32_t { kNone, kNextStatement, kOver, kOut };

struct DebuggerSession {
  std::shared_ptr<DebuggerConnection> connection;  // from the first break on
  string remoteAddress;
  bool breakPending = false;
  StepMode stepMode = StepMode::kNone;
  RuntimeThread* stepThread = nullptr;
  StackFrame* stepFrame = nullptr;   // what a step over or out compares a statement's frame with
  StackFrame* breakFrame = nullptr;  // of the break function that stopped the program last
  uintptr_t codeStart = 0;
  uintptr_t codeLength = 0;
  std::vector<uint8_t> breakpointBits;  // a bit for every 4 bytes of code
  uintptr_t globalBase = 0;
  bool breakOnExceptions = false;
  bool ideTrapSetting = false;
  std::vector<Ref<>> lockedObjects;  // until the program resumes
};

extern Immortal<DebuggerSession> gDebuggerSession;
inline DebuggerSession& Session() { return *gDebuggerSession; }

// One wait of the stopped state: for the link, or 30 ms at most, then a turn for what must go on meanwhile.
void DebuggerIdleStep();

// Sends through the link, when there is one.
void SendDebuggerReply(const string& type, const string& payload);

// Carries out one line of the development environment, and returns whether the program may resume.
bool DispatchDebuggerCommand(const string& type, const string& payload);

// Closes the link, runs the shutdown tasks and ends the process with status 0.
[[noreturn]] void DebuggerQuit();
// Closes the link at the program's normal end.
void CloseDebuggerLink();

// The list of destroyed objects to report, by the identity in the payload. 0 is ignored.
void DebuggerWatchObject(const string& payload);
void DebuggerUnwatchObject(const string& payload);

// The offset of a hook call in the code; one outside it changes nothing.
void SetBreakpoint(int32_t offset, bool set);

// The thread of that identity, or null for anything else.
RuntimeThread* FindThread(uintptr_t identity);

}  // namespace duzevu
