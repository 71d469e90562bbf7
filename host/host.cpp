#include "host/host.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <span>

#include "duzevu/external_strings.h"
#include "duzevu/pictures.h"
#include "duzevu/shapes.h"

namespace duzevu::host {
namespace {

struct Closure : RuntimeDelegate {
  std::shared_ptr<void> lambda;
};

RuntimeClass* ClosureClass() {
  static RuntimeClass* closureClass =
      ClassBuilder("_Closure").Instance<Closure>().Finalizer(+[](Closure* self) { self->lambda.reset(); }).Build();
  return closureClass;
}

// The library records the exception classes as it first defines them, so they must exist before it does.
void MakeFirstClasses() {
  MakeBuiltInClasses();
  ClassBuilder("WeakRef").Instance<WeakRefObject>().Finalizer(UnregisterWeakRef).Build();
}

}  // namespace

int WithRuntime(const std::function<int()>& body, void (*start)()) {
  start();
  RunFrameworkInitialization(MakeFirstClasses);
  RuntimeInitExternalClasses();
  // Start-up leaves these to the programs that use them.
  InitPictureClass();
  CreateObject2DClasses();
  return body();
}

std::string ClassNameOf(RuntimeObject* object) { return object ? StringToCString(object->classPtr->name) : ""; }

RuntimeCode PluginEntrypoint(const char* key) {
  stringStorage* text = StringFromCString(key);
  RuntimeCode code = RuntimeLookupPluginEntrypoint(text);
  RuntimeUnlockString(text);
  return code;
}

void AddClosureHandler(RuntimeObject* object, const char* event, RuntimeCode code, std::shared_ptr<void> closure) {
  const auto& events = object->classPtr->events;
  int32_t index = events.count - 1;
  while (index >= 0 && strcasecmp(StringToCString(events.rows[index].name), event) != 0) --index;
  if (index < 0) std::fprintf(stderr, "The class has no event %s.\n", event), abort();
  Owned delegate(static_cast<Closure*>(RuntimeNewObject(ClosureClass())));
  delegate->code = code;
  delegate->lambda = std::move(closure);
  RuntimeAddEventHandler(object, index, code, delegate.get());
}

std::shared_ptr<void> ClosureOfHandler(RuntimeObject* object, RuntimeCode code) {
  for (RuntimeEvent& row : std::span(object->eventTable, object->classPtr->events.count)) {
    if (row.code == code) return static_cast<Closure*>(row.delegate)->lambda;
  }
  return nullptr;
}

}  // namespace duzevu::host
