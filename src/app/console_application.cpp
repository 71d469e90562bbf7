#include "app/console_application.h"

#include <cstdlib>
#include <filesystem>

#include "core/arrays/arrays.h"
#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/exceptions/raise.h"
#include "duzevu/application_file.h"
#include "duzevu/program.h"
#include "files/folder_item.h"
#include "loop/pollables.h"
#include "platform/processes/process.h"
#include "streams/data_file.h"
#include "threads/scheduler.h"
#include "threads/thread_class.h"

namespace duzevu {
namespace {

constexpr char kInDaemonVariable[] = "KX_IN_DAEMON";
constexpr int32_t kDefaultDoEventsMilliseconds = 10;

Event<int32_t(RuntimeArray*)> sRun{ConsoleApplicationClass};
Event<void(RuntimeObject*)> sUnhandledException{ConsoleApplicationClass};
Event<void(uint8_t)> sStop{ServiceApplicationClass};
// For systems that can pause a service.
Event<void()> sPause{ServiceApplicationClass}, sResume{ServiceApplicationClass};
Event<uint8_t()> sDontDaemonize{ServiceApplicationClass};

constinit Immortal<Ref<ConsoleApplicationObject>> sApplication;
int32_t sExitCodeAfterRun = 0;

// Programs count on the empty element after the last argument.
Ref<RuntimeArray> CommandLineArray() {
  Ref<RuntimeArray> array = NewArray(kArrayString, ProcessArguments().size() + 1);
  if (!array) return nullptr;
  int32_t index = 0;
  for (const char* argument : ProcessArguments()) SetElement(array.get(), index++, string(argument));
  return array;
}

void DescribeVersion(ClassTable<ConsoleApplicationObject>& table) {
  intptr_t index = 0;
  for (auto name : {"MajorVersion", "MinorVersion", "BugVersion", "StageCode", "NonReleaseVersion", "RegionCode"}) {
    table.Property(name, integerType, LINK(AppIntegerVersionStuffGetter)).Argument(index++);
  }
  index = 0;
  for (auto name : {"ShortVersion", "LongVersion", "PackageInfo"}) {
    table.Property(name, stringType, LINK(AppStringVersionStuffGetter)).Argument(index++);
  }
}

}  // namespace

ObjectDefinition* ConsoleApplicationClass() {
  return DefineClass<ConsoleApplicationObject>("ConsoleApplication", [](auto& table) {
    table.Initializer(LINK(ConsoleApplicationInitializer));
    table.Event(sRun, "Run", "args() as String", "Integer");
    table.Event(sUnhandledException, "UnhandledException", "error As RuntimeException");
    table.Sub("DoEvents", LINK(RuntimeDoEvents), Optional("milliseconds", integerType, kDefaultDoEventsMilliseconds));
    table.Function("Daemonize", booleanType, LINK(DaemonizeApp));
    table.Sub("_AddPollableObject", LINK(ApplicationAddPollableObject), Param("item", PollableInterface));
    table.Sub("_RemovePollableObject", LINK(ApplicationRemovePollableObject), Param("item", PollableInterface));
    table.Sub("YieldToNextThread", LINK(YieldToNextThread));
    table.Sub("SleepCurrentThread", LINK(AppSleepCurrentThread), Param("milliseconds", integerType));
    table.Property("ExecutableFile", FolderItemClass, LINK(AppFolderItemGetter));
    table.Property("CurrentThread", ThreadClass, LINK(ZADAGetCurrentThread));
    DescribeVersion(table);
  });
}

ObjectDefinition* ServiceApplicationClass() {
  return DefineClass<ConsoleApplicationObject>("ServiceApplication", ConsoleApplicationClass, [](auto& table) {
    table.Event(sStop, "Stop", "shuttingDown as Boolean");
    table.Event(sPause, "Pause");
    table.Event(sResume, "Resume");
    table.Event(sDontDaemonize, "DontDaemonize", "", "Boolean");
  });
}

ConsoleApplicationObject* GetConsoleApplicationObject() { return sApplication->get(); }

void SetConsoleApplicationObject(ConsoleApplicationObject* app) { *sApplication = Ref(app); }

bool VerifyApplicationExists() {
  return Verify(GetConsoleApplicationObject(), "app",
                "Trying to call the Run event before making the console application object.");
}

bool IsServiceApplication(ConsoleApplicationObject* app) { return ObjectIsa(app, ServiceApplicationClass(), true); }

void CallConsoleApplicationRunEvent() {
  if (!VerifyApplicationExists()) return;
  Ref<ConsoleApplicationObject> app = *sApplication;
  if (IsServiceApplication(app.get())) {
    bool staysInForeground = sDontDaemonize.Fire(app.get()) == 1;
    if (ExceptionPending()) return;
    if (!staysInForeground) DaemonizeApp();
  }
  if (!sRun.IsHandled(app.get())) return;
  Ref<RuntimeArray> arguments = CommandLineArray();
  if (!arguments) return;
  int32_t result = sRun.Fire(app.get(), arguments.get());
  if (!gCalledQuit && !ExceptionPending()) app->exitCode = result;
  sExitCodeAfterRun = app->exitCode;
}

int32_t GetRetValForConsoleApp() { return sExitCodeAfterRun; }

void CallConsoleApplicationUnhandledExceptionEvent(RuntimeObject* exception) {
  sUnhandledException.Fire(Ref(*sApplication).get(), exception);
}

void ServiceApplicationQuit(ConsoleApplicationObject* obj) {
  Require(obj, "obj");
  sStop.Fire(obj, false);
}

}  // namespace duzevu

using namespace duzevu;

RuntimeObject* getAppObject() { return Retained(*sApplication); }

void ConsoleApplicationInitializer(ConsoleApplicationObject* obj) {
  Require(obj, "obj");
  obj->exitCode = 0;
  SetConsoleApplicationObject(obj);
}

void ServiceApplicationInitializer(ConsoleApplicationObject* obj) { Require(obj, "obj"); }

void AppSleepCurrentThread(RuntimeObject* self, int32_t milliseconds) {
  Require(self, "self");
  ThreadSleepCurrent(milliseconds);
}

uint8_t DaemonizeApp() {
  if (std::getenv(kInDaemonVariable)) {
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    return true;
  }
  // The new image starts without what the files of this one hold back.
  FlushOpenDataFiles();
  if (!DetachProcess()) return false;
  setenv(kInDaemonVariable, "1", true);
  // Should this fail, the program is a daemon all the same and goes on from here.
  ExecuteSelf();
  return true;
}
