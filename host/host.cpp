#include "host/host.h"

#include <algorithm>

#include "core/definitions/class_table.h"
#include "core/objects/classes.h"
#include "duzevu/program.h"
#include "duzevu/shapes.h"
#include "graphics/graphics_class.h"
#include "graphics/picture.h"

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

// The library records these classes as it first defines them, so they cannot be made from their definitions.
void MakeFirstClasses() {
  RuntimeClass* root =
      ClassBuilder("RuntimeException")
          .Instance<RuntimeExceptionObject>()
          .Constructor(RuntimeExceptionInitializer)
          .Finalizer(RuntimeExceptionFinalizer)
          .Method("Stack%a1s%", RuntimeExceptionStack)
          .Property("Message", "s", stringGetter, stringSetter, OffsetOf(&RuntimeExceptionObject::Message))
          .Property("ErrorNumber", "i4", intGetter, intSetter, OffsetOf(&RuntimeExceptionObject::ErrorNumber))
          .Build();
  for (auto name :
       {"NilObjectException", "IllegalCastException", "OutOfBoundsException", "FunctionNotFoundException"}) {
    ClassBuilder(name, root).Build();
  }
  ClassBuilder("ObjCException", root).Instance<ObjCExceptionObject>().Finalizer(ObjCExceptionFinalizer).Build();
  ClassBuilder("WeakRef").Instance<WeakRefObject>().Finalizer(UnregisterWeakRef).Build();
}

// Start-up leaves these to the programs that use them.
void RegisterPictureClasses() {
  InitPictureClass();
  CreateObject2DClasses();
  addIntrinsicClass(GraphicsClass());
  addIntrinsicClass(RGBSurfaceClass());
}

}  // namespace

int WithRuntime(const std::function<int()>& body, void (*start)()) {
  start();
  RunFrameworkInitialization(MakeFirstClasses);
  RuntimeInitExternalClasses();
  RegisterPictureClasses();
  for (const auto& entry : *gIntrinsicClassMap) ClassOf(entry.value);
  return body();
}

void AddClosureHandler(RuntimeObject* object, const char* event, RuntimeCode code, std::shared_ptr<void> closure) {
  auto rows = RowsOf(object->classPtr->events);
  RuntimeEvent* row = FindLastRow(rows, event);
  Require(row, "the class has an event of that name");
  auto delegate = Adopt(static_cast<Closure*>(RuntimeNewObject(ClosureClass())));
  delegate->code = code;
  delegate->lambda = std::move(closure);
  RuntimeAddEventHandler(object, row - rows.data(), code, delegate.get());
}

std::shared_ptr<void> ClosureOfHandler(RuntimeObject* object, RuntimeCode code) {
  std::span rows(object->eventTable, object->classPtr->events.count);
  return static_cast<Closure*>(std::ranges::find(rows, code, &RuntimeEvent::code)->delegate)->lambda;
}

}  // namespace duzevu::host
