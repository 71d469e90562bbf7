// What a compiler emits around a program (hello.c, files.c), written out in C against the installed headers alone: its
// classes, made from the class catalogue, and its entry code. docs/compiler-guide.md walks through it.

#define DUZEVU_CATALOG_TABLES
#include <duzevu/catalog.h>
#include <string.h>

// The program's Run event, in hello.c or files.c.
int32_t Run(RuntimeObject* app, RuntimeArray* arguments);

// A protected statement: runs body(context) and returns the exception that it raised, counted, or Nil (try_frame.S).
RuntimeObject* RunProtected(void (*body)(void*), void* context);

// ---- Its outermost handler ----

struct Call {
  void (*function)(void);
};

static void CallFunction(void* context) { ((struct Call*)context)->function(); }

// The library runs the Run event through this method, so that what the event does not catch ends here.
static intptr_t CallWithExceptionHandling(RuntimeObject* app, void (*function)(void)) {
  (void)app;
  struct Call call = {function};
  RuntimeObject* exception = RunProtected(CallFunction, &call);
  if (exception) RuntimeUnhandledException(exception);
  RuntimeUnlockObject(exception);
  return 0;
}

// ---- Its classes ----

enum { kCatalogSize = sizeof kDuzevuCatalog / sizeof *kDuzevuCatalog };
static RuntimeClass* gMade[kCatalogSize];

static uint8_t Same(stringStorage* text, const char* name) { return strcmp(StringToCString(text), name) == 0; }

// The row of that signature among the first `count`, or else of that name; null for none.
static RuntimeMethod* FindMethod(RuntimeClass* in, int32_t count, const char* signature, const char* name) {
  for (int32_t i = 0; i < count; ++i) {
    if (Same(in->methods.rows[i].signature, signature)) return &in->methods.rows[i];
  }
  for (int32_t i = count; name && i-- > 0;) {
    if (Same(in->methods.rows[i].base.name, name)) return &in->methods.rows[i];
  }
  return NULL;
}

// A class with every row that the catalogue gives it. RuntimeNewClass copies in the superclass's rows, which come
// first; a method whose signature the superclass has replaces the inherited row.
static RuntimeClass* MakeClass(const DuzevuCatalogClass* it, RuntimeClass* super) {
  RuntimeClass none = {0};
  const RuntimeClass* inherited = super ? super : &none;
  int32_t methodCount = inherited->methods.count;
  for (int32_t i = 0; i < it->methodCount; ++i) {
    methodCount += !super || !FindMethod(super, super->methods.count, it->methods[i].signature, NULL);
  }
  RuntimeClass* out = RuntimeNewClass(super, methodCount, inherited->interfaceCount + it->interfaceCount,
                                      it->eventCount, 0, inherited->properties.count + it->propertyCount, 0);
  out->name = StringFromCString(it->name);
  out->instanceSize = it->instanceSize;
  out->isAnInterface = it->isInterface;
  out->constructor = it->constructor;
  out->destructor = it->destructor;
  out->finalizer = it->finalizer;

  int32_t next = inherited->methods.count;
  for (int32_t i = 0; i < it->methodCount; ++i) {
    const DuzevuCatalogMethod* method = &it->methods[i];
    RuntimeMethod* row = FindMethod(out, inherited->methods.count, method->signature, NULL);
    if (!row) {
      row = &out->methods.rows[next++];
      row->base.name = StringFromCString(method->name);
      row->signature = StringFromCString(method->signature);
    }
    row->base.flags = method->flags;
    row->code = method->function;
  }
  for (int32_t i = 0; i < it->ownEventCount; ++i) {
    out->events.rows[it->events[i].index].base.name = StringFromCString(it->events[i].name);
  }
  for (int32_t i = 0; i < it->handlerCount; ++i) {
    for (int32_t row = inherited->events.count; row-- > 0;) {
      if (!Same(out->events.rows[row].base.name, it->handlers[i].event)) continue;
      out->events.rows[row].code = it->handlers[i].function;
      break;
    }
  }
  for (int32_t i = 0; i < it->propertyCount; ++i) {
    RuntimeProperty* row = &out->properties.rows[inherited->properties.count + i];
    row->base.name = StringFromCString(it->properties[i].name);
    row->typeCode = StringFromCString(it->properties[i].typeCode);
    row->argument = it->properties[i].argument;
    row->getter = it->properties[i].getter;
    row->setter = it->properties[i].setter;
  }
  // The interface entries follow the class record. Each gets its own table, which leads to this class's methods.
  RuntimeInterface* entries = (RuntimeInterface*)(out + 1);
  for (int32_t i = 0; i < it->interfaceCount; ++i) {
    entries[inherited->interfaceCount + i].interfaceClass = gMade[it->interfaces[i]];
  }
  for (int32_t i = 0; i < out->interfaceCount; ++i) {
    RuntimeClass* interface = entries[i].interfaceClass;
    entries[i].methodCount = interface->methods.count;
    entries[i].methods = RuntimeNewVtable(interface->methods.count);
    for (int32_t slot = 0; slot < interface->methods.count; ++slot) {
      RuntimeMethod* wanted = &interface->methods.rows[slot];
      RuntimeMethod* method =
          FindMethod(out, out->methods.count, StringToCString(wanted->signature), StringToCString(wanted->base.name));
      entries[i].methods[slot] = method ? method->code : NULL;
    }
  }
  return out;
}

// Every built-in class, as a compiler that does not leave out the unused ones makes them. The library records the
// exception classes as it defines them, so this runs before RuntimeInitExternalClasses.
static void MakeBuiltInClasses(void) {
  for (int32_t i = 0; i < kCatalogSize; ++i) {
    const DuzevuCatalogClass* it = &kDuzevuCatalog[i];
    if (!it->isModule) gMade[i] = MakeClass(it, it->superclass < 0 ? NULL : gMade[it->superclass]);
  }
}

// The program's own application class: a ConsoleApplication whose Run event is Run.
static RuntimeClass* MakeApplicationClass(void) {
  RuntimeClass* console = NULL;
  for (int32_t i = 0; i < kCatalogSize && !console; ++i) {
    if (strcmp(kDuzevuCatalog[i].name, "ConsoleApplication") == 0) console = gMade[i];
  }
  static const DuzevuCatalogMethod methods[] = {{"_CallFunctionWithExceptionHandling",
                                                 "_CallFunctionWithExceptionHandling%%p", "function As Ptr", "",
                                                 (RuntimeCode)CallWithExceptionHandling, 0}};
  DuzevuCatalogClass app = {.name = "App",
                            .instanceSize = DUZEVU_SIZE_ConsoleApplication,
                            .eventCount = DUZEVU_EVENTS_ConsoleApplication,
                            .methodCount = 1,
                            .methods = methods};
  RuntimeClass* out = MakeClass(&app, console);
  out->events.rows[DUZEVU_EVENT_ConsoleApplication_Run].code = (RuntimeCode)Run;
  return out;
}

// ---- Its entry code ----

int main(void) {
  RuntimeInit();
  RunFrameworkInitialization(MakeBuiltInClasses);
  RuntimeInitExternalClasses();
  RuntimeRegisterConsoleAppObject(RuntimeNewObject(MakeApplicationClass()), 0);
  RuntimeRun();
  return RuntimeExit();
}
