// Starting the library.

#include "app/startup.h"

#include <optional>

#include "app/console_application.h"
#include "app/loop_pass.h"
#include "app/tables.h"
#include "base/errors.h"
#include "base/memory.h"
#include "core/definitions/registry.h"
#include "core/exceptions/raise.h"
#include "duzevu/debugger.h"
#include "duzevu/program.h"
#include "files/application_file.h"
#include "loop/background_tasks.h"
#include "loop/event_queue.h"
#include "net/socket_core.h"
#include "platform/devices/standard_streams.h"
#include "platform/processes/autorelease_pool.h"
#include "plugins/loader.h"
#include "threads/scheduler.h"

namespace duzevu {
namespace {

// Brings the library up in one fixed sequence and then registers its classes. The three init
// functions each hand RuntimeStartup the frame of their own caller, which the stack checker takes
// as the entry code's. An application path set before start-up takes the place of the executable's
// own. RuntimeInitExternalClasses reuses the executable found during start-up, since both go
// through the same stored result.
constexpr size_t kMainThreadStackSize = 256 * 1024;
// Each hexadecimal digit is a decimal one, so 0x1060 reads as 10.6.0.
constexpr int32_t kSuppliedSystemVersion = 0x1060;

constinit Immortal<string> gFakeApplicationPath;

// Start-up asks twice where the executable lies, and each answer reads every link on its path, so it is worked out
// once.
constinit Immortal<std::optional<FileResult<CatalogItem>>> sExecutable;

// The whole result is stored, so a failure is kept like a success and is not tried again. The
// reference stays good because the slot is immortal.
const FileResult<CatalogItem>& StartingExecutable() {
  if (!*sExecutable) *sExecutable = ExecutableItem();
  return **sExecutable;
}

}  // namespace

int32_t gMacSystemVersion = 0;

void RuntimeStartup(StackFrame* entryFrame) {
  ReserveStandardDescriptors();
  InitGlobals();
  SetUnhandledExceptionHook(UnhandledExceptionFilter);
  // Only a path given before this point keeps the executable from being used.
  if (gFakeApplicationPath->IsEmpty()) LocateApplicationFile(StartingExecutable());
  OpenApplicationResources();
  InstallEventQueue();
  SetDebugBuildStep(ServeDebugBuild);
  InitStackChecker(kMainThreadStackSize, entryFrame);
  SetSocketCountHook(CountSocketsForPolling);
  NetInit();
  InitPurger();
}

}  // namespace duzevu

using namespace duzevu;

void RuntimeSetApplicationPath(stringStorage* path) {
  *gFakeApplicationPath = path;
  SetApplicationFile(path);
}

// The frame must be read here: one more call in between would make `caller` name the wrong
// function.
void RuntimeInit() { RuntimeStartup(CurrentFrame()->caller); }

void CocoaRuntimeInit() { RuntimeStartup(CurrentFrame()->caller); }

void DebugRuntimeInit() {
  // Set ahead of the shared body, so that each step of it already sees a debug build.
  gDebugBuild = true;
  RuntimeStartup(CurrentFrame()->caller);
}

void InitGlobals() { gMacSystemVersion = kSuppliedSystemVersion; }

void RunFrameworkInitialization(void (*callback)()) {
  Require(callback, "fpCallback");
  // Outlives the callback, so objects autoreleased during it are released on return.
  AutoreleasePool pool;
  callback();
}

void RuntimeInitExternalClasses() {
  CreateApplicationClass();
  CreateControlClasses();
  CreateIntrinsicFunctions();
  // When the executable was not found, the loader gets an empty item instead of an error.
  LoadPlugins(StartingExecutable().value_or(CatalogItem()));
}

void RuntimeRegisterConsoleAppObject(RuntimeObject* app, uint8_t isService) {
  // This reference is never dropped, so the object survives being replaced by a later instance.
  app = app ? Retained(app) : CreateInstance(isService ? ServiceApplicationClass() : ConsoleApplicationClass());
  SetConsoleApplicationObject(static_cast<ConsoleApplicationObject*>(app));
}
