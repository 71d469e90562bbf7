// The development environment's words, in the order in which they are matched, without regard to case. A word that
// is in no row is ignored and leaves the program as it is.

#include "debugger/replies.h"
#include "debugger/session.h"
#include "debugger/wire.h"
#include "text/fields.h"

namespace duzevu {
namespace {

// What DispatchDebuggerCommand returns for a matched word: true when the stopped program should go
// on, false when it stays stopped. The enum is unscoped over bool so that a row's result converts
// to the return type without a cast.
enum Result : bool { kStay = false, kResume = true };

// The result is fixed in the row and not chosen by the handler, so a STEP whose payload names no
// known thread still resumes.
struct Command {
  const char* word;
  void (*run)(const string& payload);
  Result result;
};

// Fields are counted from 1, so this is the text before the first space.
string FirstField(const string& payload) { return nthFieldB(payload, " ", 1); }

// Clears the step mode and the pending break together, since either one left over from an earlier
// command would still ask for a stop. Breakpoints and the exception setting stay as they are.
void Run(const string&) {
  Session().stepMode = StepMode::kNone;
  Session().breakPending = false;
}

void Quit(const string&) { DebuggerQuit(); }

// Over and out are measured from the frame of the compiled function that was running when the thread stopped: for
// the thread that broke, the caller of the break function; for another, where it last switched.
template <StepMode mode>
void Step(const string& payload) {
  DebuggerSession& session = Session();
  uintptr_t identity = ReadAddress(FirstField(payload));
  // The identity comes from the other end of the link, so it is looked up among the threads and
  // not followed as a pointer. Zero skips the lookup.
  RuntimeThread* thread = identity ? FindThread(identity) : nullptr;
  session.stepMode = mode;
  // Kept even when no thread was found, so this pointer may name no live thread.
  session.stepThread = reinterpret_cast<RuntimeThread*>(identity);
  if (mode == StepMode::kNextStatement) {
    // Stepping to the next statement has no frame to measure from, so the one that an earlier step
    // left is cleared.
    session.stepFrame = nullptr;
  } else if (thread && thread != GetMainThread() && thread != GetCurrentRuntimeThread()) {
    // Reached only for a known thread that is neither the main nor the current one.
    session.stepFrame = thread->SavedStackPosition();
  } else {
    // Also taken when the identity is zero or unknown. Without a break frame there is no caller to
    // read, and the step frame becomes null.
    session.stepFrame = session.breakFrame ? session.breakFrame->caller : nullptr;
  }
}

// One body serves BPS and BPC. The template argument, not the payload, tells setting from
// clearing, and the whole payload is the breakpoint's number.
template <bool set>
void Breakpoint(const string& payload) {
  SetBreakpoint(ReadDigits<int32_t>(payload), set);
}

// "TRAP 0" turns both settings off, and another number such as 1 turns both on. They are separate
// fields, so both are written to keep them in step.
void Trap(const string& payload) {
  bool on = ReadDigits<uint8_t>(payload) != 0;
  Session().ideTrapSetting = on;
  Session().breakOnExceptions = on;
}

// Gives known words that need no work a row of their own; the outcome equals that of an unknown
// word.
void Nothing(const string&) {}

// Binds the kind at compile time, because a row holds a plain function pointer that takes the
// payload alone.
template <GetterKind kind>
void Getter(const string& payload) {
  ReplyGetter(kind, payload);
}

// clang-format off
constexpr Command kCommands[] = {
    {"RUN",      Run, kResume},
    {"QUIT",     Quit, kStay},
    {"BPS",      Breakpoint<true>, kStay},
    {"BPC",      Breakpoint<false>, kStay},
    {"STEP",     Step<StepMode::kNextStatement>, kResume},
    {"STEPOVER", Step<StepMode::kOver>, kResume},
    {"STEPOUT",  Step<StepMode::kOut>, kResume},
    {"BREAK",    [](const string&) { DebugBreakASAP(); }, kResume},
    {"DB",       [](const string& p) { ReplyMemoryValue<uint8_t>("VAL8", p); }, kStay},
    {"DH",       [](const string& p) { ReplyMemoryValue<uint16_t>("VAL16", p); }, kStay},
    {"DW",       [](const string& p) { ReplyMemoryValue<uint32_t>("VAL32", p); }, kStay},
    {"DL",       [](const string& p) { ReplyMemoryValue<uint64_t>("VAL64", p); }, kStay},
    {"DS",       ReplyString, kStay},
    {"DCS",      [](const string& p) { ReplyPointedText(TextKind::kCString, "VALCS", p); }, kStay},
    {"DCFS",     [](const string& p) { ReplyPointedText(TextKind::kCFString, "VALCFS", p); }, kStay},
    {"DPS",      [](const string& p) { ReplyPointedText(TextKind::kPString, "VALPS", p); }, kStay},
    {"DWS",      [](const string& p) { ReplyPointedText(TextKind::kWString, "VALWS", p); }, kStay},
    {"DO",       ReplyObject, kStay},
    {"DV",       ReplyVariant, kStay},
    {"DOC",      ReplyObjectClass, kStay},
    {"DSS",      [](const string& p) { ReplyBytes("VALSS", p); }, kStay},
    {"DDSG",     ReplyDelegateSignature, kStay},
    {"SB",       WriteMemoryValue<uint8_t>, kStay},
    {"SH",       WriteMemoryValue<uint16_t>, kStay},
    {"SW",       WriteMemoryValue<uint32_t>, kStay},
    {"SL",       WriteMemoryValue<double>, kStay},
    {"SLW",      WriteMemoryValue<uint64_t>, kStay},
    {"SF",       WriteMemoryValue<float>, kStay},
    {"SS",       StoreString, kStay},
    {"SSS",      CopyStringBytes, kStay},
    {"PID",      ReplyProcessNumber, kStay},
    {"PMG",      ReplyMemoryPages, kStay},
    {"TOC",      ReplyGlobalBase, kStay},
    {"SC",       ReplyStackCrawl, kStay},
    {"GAD",      [](const string& p) { ReplyBytes("VALAD", p); }, kStay},
    {"LTI",      ReplyThreads, kStay},
    {"OWLS",     DebuggerWatchObject, kStay},
    {"OWLR",     DebuggerUnwatchObject, kStay},
    {"DABB",     ReplyArray, kStay},
    {"AWLS",     DebuggerWatchObject, kStay},
    {"AWLR",     DebuggerUnwatchObject, kStay},
    {"DPVB",     Getter<GetterKind::kByte>, kStay},
    {"DPVH",     Getter<GetterKind::kShort>, kStay},
    {"DPVI",     Getter<GetterKind::kInteger>, kStay},
    {"DPVL",     Getter<GetterKind::kLong>, kStay},
    {"DPVF",     Getter<GetterKind::kSingle>, kStay},
    {"DPVD",     Getter<GetterKind::kDouble>, kStay},
    {"DPVO",     Getter<GetterKind::kObject>, kStay},
    {"DPVV",     Getter<GetterKind::kVariant>, kStay},
    {"DPVS",     Getter<GetterKind::kString>, kStay},
    {"DPVCS",    Getter<GetterKind::kCString>, kStay},
    {"DPVWS",    Getter<GetterKind::kWString>, kStay},
    {"DPVPS",    Getter<GetterKind::kPString>, kStay},
    {"DPVCFS",   Getter<GetterKind::kCFString>, kStay},
    {"DMVI",     ReplyGlobalMethod, kStay},
    {"SwitchToDebugger", Nothing, kStay},
    {"GetHWND",  Nothing, kStay},
    {"TRAP",     Trap, kStay},
};
// clang-format on

}  // namespace

// Rows are tried from the top and the first match wins. STEPOUT, for instance, runs its Step
// handler and gives true, while DB sends its answer and gives false.
bool DispatchDebuggerCommand(const string& type, const string& payload) {
  for (const Command& command : kCommands) {
    if (type.Matches(command.word)) {
      // The handler finishes before the result is returned, so the step mode and frame are already
      // in the session when the caller learns that it should resume.
      command.run(payload);
      return command.result;
    }
  }
  return false;
}

}  // namespace duzevu
