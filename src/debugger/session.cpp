// Breaking, stepping and the stopped state. Everything runs on the program's cooperative threads, so nothing is locked;
// one flag keeps break handling to one handler at a time, across threads and nesting.

#include "debugger/session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "core/exceptions/raise.h"
#include "core/objects/objects.h"
#include "debugger/wire.h"
#include "duzevu/program.h"
#include "loop/background_tasks.h"
#include "loop/pollables.h"
#include "loop/shutdown.h"
#include "loop/timers.h"
#include "net/socket_core.h"
#include "platform/devices/standard_streams.h"
#include "platform/processes/loaded_code.h"
#include "serial/serial.h"
#include "text/radix.h"
#include "threads/inspection.h"

namespace duzevu {

constinit Immortal<DebuggerSession> gDebuggerSession;

namespace {

constexpr int32_t kConnectTicks = 300;
constexpr int64_t kIdleWaitMilliseconds = 30;

bool sStackFrameLocked = false;

// Held by every break path for its whole run, so that a break asked for inside a break returns at once.
class StackFrameSentry {
 public:
  StackFrameSentry() : acquired_(!std::exchange(sStackFrameLocked, true)) {}
  StackFrameSentry(const StackFrameSentry&) = delete;
  ~StackFrameSentry() {
    if (acquired_) sStackFrameLocked = false;
  }
  explicit operator bool() const { return acquired_; }

 private:
  bool acquired_;
};

class SessionListener final : public DebuggerConnectionDelegate {
 public:
  void DebuggerConnectionMessage(const string& type, const string& payload) override {
    // Once one line resumes, a later one in the same wait cannot take that back.
    if (DispatchDebuggerCommand(type, payload)) resume = true;
  }
  void DebuggerConnectionOpened() override { open = true; }
  void DebuggerConnectionClosed() override {
    open = false;
    DebuggerQuit();
  }

  bool resume = false;
  bool open = false;
};

SessionListener sListener;

class BreakPoller final : public Pollable {
 public:
  void Poll() override {
    if (Session().breakPending) RuntimeDebuggerBreak();
  }
};

BreakPoller sPoller;

void RegisterBreak(StackFrame* frame) {
  Session().breakFrame = frame;
  DebuggerRegisterCurrentThreadBreak(frame);
}

void RunDebuggerBreakLoop() {
  DebuggerSession& session = Session();
  session.breakPending = false;
  DebuggerSuspendThreadDispatcher();
  DebuggerSuspendTimerDispatcher();
  DebuggerSuspendSerialDispatcher();
  DebuggerSuspendSocketDispatcher();
  sListener.resume = false;
  while (!sListener.resume) DebuggerIdleStep();
  DebuggerResumeThreadDispatcher();
  DebuggerResumeTimerDispatcher();
  DebuggerResumeSerialDispatcher();
  DebuggerResumeSocketDispatcher();
  // The newest first, as they were taken.
  while (!session.lockedObjects.empty()) session.lockedObjects.pop_back();
}

void SendBreak() { SendDebuggerReply("BREAK", ""); }

bool IsNamed(const string& name, ObjectDefinition* definition) {
  RuntimeClass* runtimeClass = LookupObjectDefinition(definition);
  return runtimeClass && name.Compare(runtimeClass->name) == 0;
}

[[gnu::noinline]] void DebuggerExceptionMonitor(RuntimeObject* exception) {
  if (!Session().breakOnExceptions) return;
  string name = exception ? string(exception->classPtr->name) : string();
  if (IsNamed(name, EndExceptionClass()) || IsNamed(name, ThreadEndExceptionClass())) return;
  StackFrameSentry sentry;
  if (!sentry) return;
  RegisterBreak(CurrentFrame());
  SendDebuggerReply("TRAP", name);
  RunDebuggerBreakLoop();
}

// The identities whose destruction is reported. Every destruction asks, so a long list must not make each slower.
std::unordered_set<uintptr_t>& WatchedObjects() {
  static Immortal<std::unordered_set<uintptr_t>> watched;
  return *watched;
}

void DebuggerDestructionMonitor(RuntimeObject* object) {
  if (WatchedObjects().erase(reinterpret_cast<uintptr_t>(object))) {
    SendDebuggerReply("ODN", HexToString(reinterpret_cast<uintptr_t>(object)));
  }
}

// Waits for the development environment to take the connection, or ends the program.
void OpenLink() {
  DebuggerSession& session = Session();
  session.connection = DebuggerConnection::New(session.remoteAddress.IsEmpty() ? "127.0.0.1" : session.remoteAddress);
  session.connection->AddDelegate(&sListener);
  session.connection->Connect();
  int32_t start = RuntimeTicks();
  while (!sListener.open) {
    if (RuntimeTicks() - start > kConnectTicks) {
      DisplayRuntimeErrorAlert(0, 0, "DebuggerSupport", 0, "Could not locate the target IDE for debugging.",
                               "Since we could not locate the target IDE to start a debug session, this application "
                               "will now exit.");
      std::exit(EXIT_FAILURE);
    }
    DebuggerIdleStep();
  }
  SetObjectDestructionMonitor(DebuggerDestructionMonitor);
  SetExceptionMonitor(DebuggerExceptionMonitor);
  AddToPollableList(&sPoller);
  ExecutableSections sections = LocateExecutableSections();
  session.codeStart = sections.codeStart;
  session.codeLength = sections.codeLength;
  session.globalBase = sections.zeroFilledData;
  session.breakpointBits.assign((session.codeLength + 31) / 32, 0);
}

// Whether a step stops at a statement whose function has this frame.
bool StepStopsAt(const DebuggerSession& session, StackFrame* statement) {
  bool step = false;
  switch (session.stepMode) {
    case StepMode::kNone: break;
    case StepMode::kNextStatement: step = true; break;
    case StepMode::kOver: step = statement >= session.stepFrame; break;
    case StepMode::kOut: step = statement > session.stepFrame; break;
  }
  // A step on the main thread stops at a statement of any thread.
  if (step && session.stepThread != GetMainThread()) step = GetCurrentRuntimeThread() == session.stepThread;
  return step;
}

// The hook's way on once a breakpoint is set at the statement or a step is under way.
[[gnu::noinline]] void StopAtStatement(StackFrame* statement, bool breakpoint) {
  DebuggerSession& session = Session();
  if ((!breakpoint && !StepStopsAt(session, statement)) || !session.connection) return;
  StackFrameSentry sentry;
  session.stepMode = StepMode::kNone;
  SendBreak();
  RunDebuggerBreakLoop();
}

}  // namespace

void DebuggerIdleStep() {
  // An exception may be on its way, from before the stop or from a getter that the environment called; the link must
  // still be heard. The exception goes on to its handler once the program resumes.
  PendingExceptionShield shield;
  if (auto& connection = Session().connection) connection->WaitForWork(kIdleWaitMilliseconds);
  PollPollableList();
  NetIdle(true);
  TriggerBackgroundTasks();
}

void SendDebuggerReply(const string& type, const string& payload) {
  if (auto& connection = Session().connection) connection->SendMessage(type, payload);
}

void DebuggerQuit() {
  // The connection is closed but kept: this may run inside one of its own notifications.
  if (auto& connection = Session().connection) connection->Close();
  runShutdownAll();
  std::fflush(nullptr);
  std::exit(EXIT_SUCCESS);
}

void CloseDebuggerLink() {
  DebuggerSession& session = Session();
  if (!session.connection) return;
  // What the program said last, a destroyed object for one, still reaches the other end. The program ends on its own
  // and with its own status, so nothing that the other end does meanwhile, going away among it, is carried out.
  session.connection->RemoveDelegate(&sListener);
  session.connection->Flush();
  session.connection->Close();
  session.connection.reset();
  RemoveFromPollableList(&sPoller);
  SetExceptionMonitor(nullptr);
  SetObjectDestructionMonitor(nullptr);
}

void DebuggerWatchObject(const string& payload) {
  if (uintptr_t identity = ReadAddress(payload)) WatchedObjects().insert(identity);
}

void DebuggerUnwatchObject(const string& payload) { WatchedObjects().erase(ReadAddress(payload)); }

void SetBreakpoint(int32_t offset, bool set) {
  DebuggerSession& session = Session();
  if (offset < 0 || static_cast<uintptr_t>(offset) >= session.codeLength) return;
  uint8_t& byte = session.breakpointBits[offset >> 5];
  uint8_t bit = 1 << ((offset >> 2) & 7);
  byte = set ? byte | bit : byte & ~bit;
}

RuntimeThread* FindThread(uintptr_t identity) {
  for (int32_t i = 0; i < DebuggerThreadStackCount(); ++i) {
    RuntimeThread* thread = DebuggerInspectThreadStack(i).record;
    if (reinterpret_cast<uintptr_t>(thread) == identity) return thread;
  }
  return nullptr;
}

}  // namespace duzevu

using namespace duzevu;

void RemoteDebuggerStartup(stringStorage* address) { Session().remoteAddress = address; }

// Never inlined: the break frame must be this call's own.
[[gnu::noinline]] void RuntimeDebuggerBreak() {
  if (!gDebugBuild) return;
  StackFrameSentry sentry;
  if (!sentry) return;
  RegisterBreak(CurrentFrame());
  if (!Session().connection) OpenLink();
  SendBreak();
  RunDebuggerBreakLoop();
}

// Before every statement of a debug build, so the path that does not stop is kept short and free of calls: a flag,
// two stores, two comparisons and one bit. Nothing on it can call the hook again, so the flag is taken only to stop.
[[gnu::noinline]] void DebuggerHook() {
  if (sStackFrameLocked) return;
  StackFrame* frame = CurrentFrame();
  RegisterBreak(frame);
  DebuggerSession& session = Session();
  // The offset is that of the 5-byte call instruction that came here.
  uintptr_t offset = frame->returnAddress - 5 - session.codeStart;
  bool breakpoint = offset < session.codeLength && (session.breakpointBits[offset >> 5] >> ((offset >> 2) & 7) & 1);
  if (breakpoint || session.stepMode != StepMode::kNone) StopAtStatement(frame->caller, breakpoint);
}

void DebugBreakASAP() {
  DebuggerSession& session = Session();
  session.stepMode = StepMode::kNextStatement;
  session.stepFrame = nullptr;
  session.stepThread = GetMainThread();
  session.breakPending = true;
}

void BreakOnExceptions(int32_t mode) {
  DebuggerSession& session = Session();
  session.breakOnExceptions = mode == 0 ? true : mode == 1 ? false : session.ideTrapSetting;
}

// Each line goes out whole, even to a full non-blocking standard error, which stdio would give up on.
void DebugLog(const uint8_t* text) {
  if (text) WriteOutput(StandardStream::kError, std::string(reinterpret_cast<const char*>(text + 1), text[0]) + '\n');
}

void DebugLogAddress(uintptr_t address) {
  WriteOutput(StandardStream::kError, std::string(AddressDigits(address).Bytes()) + '\n');
}
