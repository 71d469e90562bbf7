// The built-in classes, in the order of their registration.

#include "app/tables.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "core/objects/runtime_module.h"

namespace duzevu {

void CreateApplicationClass() {
  addIntrinsicClass(RuntimeDebugClass());
  AddRuntimeExceptions();
}

void CreateControlClasses() { addIntrinsicClass(ObjectClass()); }

}  // namespace duzevu
