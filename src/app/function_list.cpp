// The language's global functions. A look-up by name finds the first overload, so the order matters.

#include "app/tables.h"
#include "core/definitions/class_table.h"
#include "core/definitions/global_functions.h"
#include "core/exceptions/exception_classes.h"

namespace duzevu {
namespace {

// What a compiled program's start-up code calls.
void AddHiddenEntryPoints(ModuleTable& table) {
  table.Sub("_SetProperties", LINK(RuntimeMassPropertySetter), Param("Target", ObjectClass),
            Param("Values", stringType));
  table.Function("_UnhandledException", booleanType, LINK(RuntimeUnhandledException),
                 Param("exc", RuntimeExceptionClass));
  table.Sub("_InstallInstanceEventHandler", LINK(RuntimeInstallInstanceEventHandler), Param("Target", ObjectClass),
            Param("EventName", stringType), Param("Handler", externalPtrType));
}

}  // namespace

void CreateIntrinsicFunctions() {
  if (CountIntrinsicFunctions() > 0) return;
  ModuleTable table(nullptr);
  AddHiddenEntryPoints(table);
}

}  // namespace duzevu
