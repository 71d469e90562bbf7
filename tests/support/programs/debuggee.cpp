// debuggee INFO SCENARIO ADDRESS: a debug build for tests to drive as the development environment would. Before it
// first stops it writes to the file INFO what the environment would know from the compiler: the addresses of its
// variables, and the offsets of its functions in the code. A scenario that ends on its own makes INFO.ended first.

#include <cstdio>
#include <map>
#include <string>

#include "base/errors.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "duzevu/debugger.h"
#include "duzevu/loop.h"
#include "host/program.h"
#include "loop/shutdown.h"
#include "platform/processes/loaded_code.h"

using namespace duzevu;

namespace {

int32_t gLine;
uint8_t gGo;
uint8_t gDone;
RuntimeObject* gObject;
std::string gEndedPath;  // made when the program is at its end

// A statement of compiled code: it notes where it is, then calls the hook.
#define LINE(n) (gLine = (n), DebuggerHook())

[[gnu::noinline]] void Inner() {
  LINE(20);
  LINE(21);
}

[[gnu::noinline]] void Outer() {
  LINE(10);
  Inner();
  LINE(11);
}

[[gnu::noinline]] void ThreadInner() {
  LINE(40);
  LINE(41);
}

[[gnu::noinline]] void MainLoop() {
  while (!gDone) {
    LINE(2);
    RuntimeDoEvents(nullptr, 1);
  }
}

[[gnu::noinline]] void ThreadBody() {
  while (!gGo) RuntimeDoEvents(nullptr, 1);
  LINE(30);
  ThreadInner();
  LINE(31);
  ThreadInner();
  LINE(32);
  gDone = true;
}

struct Farewell final : runShutdownTask {
  ~Farewell() override { std::puts("farewell"); }
};

int32_t CountGetter(RuntimeObject*, intptr_t index) { return 100 + index; }

int32_t RaisingGetter(RuntimeObject*, intptr_t) {
  RaiseOutOfBoundsException();
  return 0;
}

// Compiled code goes on to the end of its statements after a call that raises, hooks and all.
[[gnu::noinline]] void RaiseAndGoOn() {
  RaiseOutOfBoundsException();
  LINE(50);
  LINE(51);
}

void WriteInfo(const char* path) {
  uintptr_t code = LocateExecutableSections().codeStart;
  auto offset = [&](void (*function)()) { return reinterpret_cast<uintptr_t>(function) - code; };
  FILE* file = std::fopen(path, "w");
  std::fprintf(file, "line %lX\ngo %lX\nobject %lX\ninner %lX\n", reinterpret_cast<uintptr_t>(&gLine),
               reinterpret_cast<uintptr_t>(&gGo), reinterpret_cast<uintptr_t>(&gObject), offset(Inner));
  std::fclose(file);
}

const std::map<std::string, host::RunHandler> kScenarios = {
    {"steps",
     [](RuntimeArray*) {
       gObject = RuntimeNewObject(host::ClassBuilder("Probe").Build());
       RuntimeDebuggerBreak();
       Outer();
       Outer();
       Outer();
       RuntimeUnlockObject(std::exchange(gObject, nullptr));  // told just before the end
       return 0;
     }},
    {"threads",
     [](RuntimeArray*) {
       host::StartThread(ThreadBody);
       RuntimeDebuggerBreak();
       MainLoop();
       return 0;
     }},
    {"exceptions",
     [](RuntimeArray*) {
       RuntimeDebuggerBreak();
       host::Try([] { RaiseExceptionClass(EndExceptionClass()); });
       host::Try([] { RaiseOutOfBoundsException(); });
       Report("broken", "really");
       return 0;
     }},
    {"objects",
     [](RuntimeArray*) {
       gObject = RuntimeNewObject(host::ClassBuilder("Probe").Property("Count", "i4", CountGetter, nullptr).Build());
       RuntimeDebuggerBreak();
       RuntimeUnlockObject(std::exchange(gObject, nullptr));
       new Farewell;
       RuntimeDebuggerBreak();
       std::puts("not reached");
       return 9;
     }},
    {"pending",
     [](RuntimeArray*) {
       new Farewell;
       gObject = RuntimeNewObject(host::ClassBuilder("Probe").Property("Count", "i4", RaisingGetter, nullptr).Build());
       // What the getter raises while the program stands comes here once it resumes.
       host::Try([] { RuntimeDebuggerBreak(); });
       host::Try(RaiseAndGoOn);
       std::puts("not reached");
       return 9;
     }},
    {"status",
     [](RuntimeArray*) {
       new Farewell;
       RuntimeDebuggerBreak();
       std::fclose(std::fopen(gEndedPath.c_str(), "w"));
       return 3;
     }},
    {"idle",
     [](RuntimeArray*) {
       new Farewell;
       RuntimeDebuggerBreak();
       for (;;) RuntimeDoEvents(nullptr, 10);
       return 9;
     }},
};

}  // namespace

int main(int, char** argv) {
  WriteInfo(argv[1]);
  gEndedPath = std::string(argv[1]) + ".ended";
  const host::RunHandler& run = kScenarios.at(argv[2]);
  return host::WithRuntime(
      [&] {
        RemoteDebuggerStartup(string(argv[3]).get());
        auto app = host::NewApplication(false, run);
        host::Try(RuntimeRun);
        return RuntimeDebuggerShutdown();
      },
      DebugRuntimeInit);
}
