// What a compiler emits around a program (hello.c), written out in C against the installed headers alone: its classes
// and its entry code. docs/compiler-guide.md walks through it.

#include <duzevu/application.h>
#include <duzevu/exceptions.h>
#include <duzevu/external_strings.h>
#include <duzevu/program.h>

// The program's Run event, in hello.c.
int32_t Run(RuntimeObject* app, RuntimeArray* arguments);

// A compiler would put the program's outermost handler around this call.
static intptr_t CallWithExceptionHandling(RuntimeObject* app, void (*function)(void)) {
  (void)app;
  function();
  return 0;
}

// ---- Its classes ----

static RuntimeClass* NewClass(const char* name, RuntimeClass* superclass, size_t size, int32_t methods,
                              int32_t events) {
  RuntimeClass* out = RuntimeNewClass(superclass, methods, 0, events, 0, 0, 0);
  out->name = StringFromCString(name);
  out->instanceSize = size;
  return out;
}

static void MakeExceptionClasses(void) {
  RuntimeClass* root = NewClass("RuntimeException", NULL, sizeof(RuntimeExceptionObject), 0, 0);
  root->constructor = (RuntimeObjectHook)RuntimeExceptionInitializer;
  root->finalizer = (RuntimeObjectHook)RuntimeExceptionFinalizer;
  const char* names[] = {"NilObjectException", "IllegalCastException", "OutOfBoundsException", "EndException"};
  for (size_t i = 0; i < sizeof names / sizeof *names; ++i) NewClass(names[i], root, root->instanceSize, 0, 0);
  NewClass("ObjCException", root, sizeof(ObjCExceptionObject), 0, 0);
}

// Of a built-in class, a program needs only the rows that it uses; but events are found by their place.
static RuntimeClass* MakeApplicationClass(void) {
  enum { kRunEvent, kUnhandledExceptionEvent, kEventCount };
  size_t size = sizeof(RuntimeObject) + sizeof(int64_t);  // the header and the exit code
  RuntimeClass* console = NewClass("ConsoleApplication", NULL, size, 0, kEventCount);
  console->constructor = (RuntimeObjectHook)ConsoleApplicationInitializer;
  NewClass("ServiceApplication", console, size, 0, kEventCount);

  RuntimeClass* app = NewClass("App", console, size, 1, kEventCount);
  app->events.rows[kRunEvent].code = (RuntimeCode)Run;
  app->methods.rows[0].base.name = StringFromCString("_CallFunctionWithExceptionHandling");
  app->methods.rows[0].code = (RuntimeCode)CallWithExceptionHandling;
  return app;
}

// ---- Its entry code ----

int main(void) {
  RuntimeInit();
  RunFrameworkInitialization(MakeExceptionClasses);
  RuntimeInitExternalClasses();
  RuntimeRegisterConsoleAppObject(RuntimeNewObject(MakeApplicationClass()), 0);
  RuntimeRun();
  return RuntimeExit();
}
