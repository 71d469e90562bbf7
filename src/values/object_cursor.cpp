#include "values/object_cursor.h"

#include <memory>
#include <vector>

#include "core/definitions/class_table.h"
#include "core/exceptions/exception_classes.h"
#include "core/exceptions/raise.h"
#include "values/variants/variant.h"

namespace duzevu {

struct ObjectCursorObject : RuntimeObject {
  std::unique_ptr<std::vector<Ref<>>> items;
  bool exhausted;
};

namespace {

Event<RuntimeObject*()> sNextObject{ObjectCursorClass};
// For a subclass's own use; the cursor raises none of these.
Event<uint8_t()> sRemove{ObjectCursorClass};
Event<int32_t()> sPropertyCount{ObjectCursorClass};
Event<stringStorage*()> sPropertyName{ObjectCursorClass}, sGetPropertyValue{ObjectCursorClass};

// Adds one item; false at the end of the list and after a raise, which does not end it.
bool Pull(ObjectCursorObject* self) {
  if (self->exhausted) return false;
  Ref<> item = Adopt(sNextObject.Fire(self));
  if (ExceptionPending()) return false;
  if (!item) {
    self->exhausted = true;
    return false;
  }
  // A source that never ends, or gives the same object again and again, can fill memory with the list alone.
  return WithMemory([&] { self->items->push_back(std::move(item)); });
}

}  // namespace

ObjectDefinition* ObjectCursorClass() {
  return DefineClass<ObjectCursorObject>("ObjectCursor", [](auto& table) {
    table.Initializer(LINK(objectCursorConstructor));
    table.Finalizer(LINK(objectCursorDestructor));
    table.Event(sNextObject, "NextObject", "", "Object");
    table.Event(sRemove, "Remove", "", "Boolean");
    table.Event(sPropertyCount, "PropertyCount", "", "Integer");
    table.Event(sPropertyName, "PropertyName", "", "String");
    table.Event(sGetPropertyValue, "GetPropertyValue", "", "String");
    table.Function("NextObject", VariantClass, LINK(objectCursorNextObject));
    table.Function("GetItem", VariantClass, LINK(objectCursorGetItem), Param("Value", integerType));
    table.Property("Count", integerType, LINK(objectCursorCountGetter));
  });
}

}  // namespace duzevu

using namespace duzevu;

void objectCursorConstructor(ObjectCursorObject* self) { self->items = std::make_unique<std::vector<Ref<>>>(); }

void objectCursorDestructor(ObjectCursorObject* self) { DestroyMembersLast(self); }

RuntimeObject* objectCursorNextObject(ObjectCursorObject* self) {
  Ref<ObjectCursorObject> keepAlive(self);
  return Pull(self) ? Retained(self->items->back()) : nullptr;
}

RuntimeObject* objectCursorGetItem(ObjectCursorObject* self, int32_t index) {
  if (index < 1) return nullptr;
  Ref<ObjectCursorObject> keepAlive(self);
  while (std::ssize(*self->items) < index) {
    if (!Pull(self)) return nullptr;
  }
  return Retained((*self->items)[index - 1]);
}

int32_t objectCursorCountGetter(ObjectCursorObject* self) {
  Ref<ObjectCursorObject> keepAlive(self);
  while (Pull(self)) continue;
  return ExceptionPending() ? 0 : self->items->size();
}
