// Running the program, and the three ways in which it ends: Run returns, it quits, or nothing catches an exception.

#include <cstdlib>
#include <string>

#include "app/application_object.h"
#include "app/console_application.h"
#include "app/loop_pass.h"
#include "base/errors.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "debugger/session.h"
#include "duzevu/console.h"
#include "duzevu/debugger.h"
#include "duzevu/program.h"
#include "loop/shutdown.h"
#include "loop/windowless.h"
#include "net/socket_core.h"
#include "platform/network/internet_config.h"
#include "serial/serial.h"
#include "text/encodings.h"
#include "threads/thread_class.h"

uint8_t gInMainLoop = false;
uint8_t gCalledQuit = false;

namespace duzevu {
namespace {

bool sHasRun = false;
bool sRunEventIsOver = false;
bool sHasShutDown = false;
bool sInUnhandledExceptionEvent = false;

// The steps of shutdown, in their order. They run in full while an EndException passes.
void ShutDown() {
  if (std::exchange(sHasShutDown, true)) return;
  PendingExceptionShield shield;
  SignalShutdown();
  gInMainLoop = false;
  CloseApplicationObject();
  NetTerm();
  ReleaseEventFilter();
  SerialShutdown();
  shutdownInternetConfig();
  runShutdownAll();
}

void RaiseEndException() {
  if (!sRunEventIsOver) return RaiseExceptionClass(EndExceptionClass());
  // None of the program's methods is left for its Stack, and naming frames would make every run read symbol tables.
  RuntimeReraiseException(NewInstance(EndExceptionClass()).get());
}

void EndAllThreads() {
  {
    PendingExceptionShield shield;
    KillAllRunningThreadsExceptMain();
  }
  if (!ExceptionPending()) RaiseEndException();
}

void PrintUnhandledException(RuntimeExceptionObject* exception) {
  // Each part becomes UTF-8 by itself, so that an untagged one, or one that has no converter, cannot keep the others
  // from being converted.
  auto utf8 = [](stringStorage* text) { return std::string(UTF8OrBytes(text).Bytes()); };
  std::string report = "Exception Message: " + utf8(exception ? exception->Message : nullptr) +
                       "\nException Error Number: " + std::to_string(exception ? exception->ErrorNumber : 0) +
                       "\nAn exception of class " + utf8(exception ? exception->classPtr->name : nullptr) +
                       " was not handled.  The application must shut down.";
  RuntimeConsolePrintError(string(report, kEncodingUTF8).get());
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

void RuntimeRun() {
  if (std::exchange(sHasRun, true) || !VerifyApplicationExists()) return;
  gInMainLoop = true;
  CallFunctionWithExceptionHandling(CallConsoleApplicationRunEvent);
  sRunEventIsOver = true;
  ApplicationQuit(GetRetValForConsoleApp(), true);
  ShutDown();
}

int32_t RuntimeDebuggerShutdown() {
  CloseDebuggerLink();
  return RuntimeExit();
}

int32_t RuntimeExit() {
  ConsoleApplicationObject* app = GetConsoleApplicationObject();
  Require(app, "app");
  return app->exitCode;
}

void ApplicationQuit(int32_t code, uint8_t raiseEnd) {
  if (std::exchange(gCalledQuit, true)) return;
  if (Ref<ConsoleApplicationObject> app{GetConsoleApplicationObject()}) {
    app->exitCode = code;
    if (IsServiceApplication(app.get())) ServiceApplicationQuit(app.get());
  }
  if (raiseEnd && !sInUnhandledExceptionEvent) EndAllThreads();
  SignalShutdown();
}

void KX_ApplicationQuit(int32_t code) { ApplicationQuit(code, true); }

uint8_t TestApplicationQuit() { return true; }

uint8_t UnhandledExceptionFilter(RuntimeObject* exception) {
  if (TryApplicationUnhandledException(exception)) return true;
  if (!IsAppShuttingDown()) UnhandledException(exception);
  return false;
}

uint8_t TryApplicationUnhandledException(RuntimeObject* exception) {
  if (ObjectIsa(exception, ThreadEndExceptionClass())) return true;
  if (ObjectIsa(exception, EndExceptionClass()) || std::exchange(sInUnhandledExceptionEvent, true)) return false;
  PendingExceptionShield shield;
  CallConsoleApplicationUnhandledExceptionEvent(exception);
  sInUnhandledExceptionEvent = false;
  return false;
}

void UnhandledException(RuntimeObject* exception) {
  if (!ObjectIsa(exception, EndExceptionClass())) {
    PrintUnhandledException(static_cast<RuntimeExceptionObject*>(exception));
    std::exit(EXIT_FAILURE);
  }
  ShutDown();
  std::exit(GetConsoleApplicationObject() ? RuntimeExit() : EXIT_SUCCESS);
}
