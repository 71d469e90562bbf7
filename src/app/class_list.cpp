// The built-in classes, in the order of their registration.

#include "app/tables.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "core/objects/runtime_module.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {

void CreateApplicationClass() {
  addIntrinsicClass(TextEncodingClass());
  addIntrinsicClass(TextConverterClass());
  addIntrinsicClass(RuntimeDebugClass());
  AddRuntimeExceptions();
}

void CreateControlClasses() { addIntrinsicClass(ObjectClass()); }

}  // namespace duzevu
