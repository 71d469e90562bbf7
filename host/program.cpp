#include "host/program.h"

#include "app/console_application.h"
#include "core/exceptions/exception_classes.h"
#include "duzevu/program.h"
#include "threads/thread_class.h"

namespace duzevu::host {
namespace {

// The method "_CallFunctionWithExceptionHandling".
intptr_t CallProtected(RuntimeObject*, void (*function)()) {
  if (auto exception = Try(function)) RuntimeUnhandledException(exception.get());
  return 0;
}

int RunProgram(bool isService, const RunHandler& run, const Preparation& prepare) {
  return WithRuntime([&] {
    Ref<> app = NewApplication(isService, run);
    if (prepare) prepare(app.get());
    Try(RuntimeRun);  // for the EndException
    return RuntimeExit();
  });
}

}  // namespace

int RunConsoleProgram(const RunHandler& run, const Preparation& prepare) { return RunProgram(false, run, prepare); }

int RunServiceProgram(const RunHandler& run, const Preparation& prepare) { return RunProgram(true, run, prepare); }

Ref<> NewApplication(bool isService, const RunHandler& run) {
  RuntimeClass* superclass = ClassOf(isService ? ServiceApplicationClass() : ConsoleApplicationClass());
  Ref<> app = Adopt(RuntimeNewObject(
      ClassBuilder("App", superclass).Method("_CallFunctionWithExceptionHandling%%p", CallProtected).Build()));
  AddHandler(app.get(), "Run", [run](RuntimeObject*, RuntimeArray* arguments) { return run(arguments); });
  RuntimeRegisterConsoleAppObject(app.get(), isService);
  return app;
}

Ref<ThreadObject> NewThread(std::function<void()> body) {
  auto thread = NewInstance<ThreadObject>(ThreadClass());
  AddHandler(thread.get(), "Run", [body = std::move(body)](RuntimeObject*) {
    auto exception = Try(std::cref(body));
    if (ObjectIsa(exception.get(), EndExceptionClass())) UnhandledException(exception.get());
    if (exception) RuntimeUnhandledException(exception.get());
  });
  return thread;
}

Ref<ThreadObject> StartThread(std::function<void()> body) {
  Ref<ThreadObject> thread = NewThread(std::move(body));
  threadRun(thread.get());
  return thread;
}

}  // namespace duzevu::host
