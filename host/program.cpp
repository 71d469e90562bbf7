#include "host/program.h"

#include "duzevu/program.h"

namespace duzevu::host {
namespace {

// The method "_CallFunctionWithExceptionHandling".
intptr_t CallProtected(RuntimeObject*, void (*function)()) {
  if (auto exception = Try(function)) RuntimeUnhandledException(exception.get());
  return 0;
}

int RunProgram(bool isService, const RunHandler& run, const Preparation& prepare) {
  return WithRuntime([&] {
    Owned<> app = NewApplication(isService, run);
    if (prepare) prepare(app.get());
    Try(RuntimeRun);  // for the EndException
    return RuntimeExit();
  });
}

}  // namespace

int RunConsoleProgram(const RunHandler& run, const Preparation& prepare) { return RunProgram(false, run, prepare); }

int RunServiceProgram(const RunHandler& run, const Preparation& prepare) { return RunProgram(true, run, prepare); }

Owned<> NewApplication(bool isService, const RunHandler& run) {
  RuntimeClass* superclass = BuiltInClass(isService ? "ServiceApplication" : "ConsoleApplication");
  Owned<> app(RuntimeNewObject(
      ClassBuilder("App", superclass).Method("_CallFunctionWithExceptionHandling%%p", CallProtected).Build()));
  AddHandler(app.get(), "Run", [run](RuntimeObject*, RuntimeArray* arguments) { return run(arguments); });
  RuntimeRegisterConsoleAppObject(app.get(), isService);
  return app;
}

Owned<ThreadObject> NewThread(std::function<void()> body) {
  Owned thread(reinterpret_cast<ThreadObject*>(RuntimeNewObject(BuiltInClass("Thread"))));
  AddHandler(thread.get(), "Run", [body = std::move(body)](RuntimeObject*) {
    auto exception = Try(std::cref(body));
    if (RuntimeObjectIsa(exception.get(), BuiltInClass("EndException"))) UnhandledException(exception.get());
    if (exception) RuntimeUnhandledException(exception.get());
  });
  return thread;
}

Owned<ThreadObject> StartThread(std::function<void()> body) {
  Owned<ThreadObject> thread = NewThread(std::move(body));
  threadRun(thread.get());
  return thread;
}

}  // namespace duzevu::host
