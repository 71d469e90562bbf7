/*
 * Builds the interfaces that sources, receivers and lists are addressed by. Each function passes
 * DefineInterface a name and a lambda that writes signatures into an InterfaceTable: Sub for a
 * method without a result, Function for one with a result type. Where a signature needs another
 * interface, it passes that interface's function itself, not the result of calling it, so the
 * order of the definitions does not matter. CallIfImplemented looks methods up by name, so a
 * method renamed here must be renamed at its callers too.
 */
#include "binding/interfaces.h"

#include "core/definitions/class_table.h"

namespace duzevu {
namespace {

// Writes the matching add and remove methods of a source, both with one parameter typed by the
// receiver's interface. For actionSource these are addActionNotificationReceiver and
// removeActionNotificationReceiver, which take an actionNotificationReceiver.
void DescribeNotifier(InterfaceTable& table, const char* add, const char* remove, DefinitionFunction receiver) {
  table.Sub(add, Param("receiver", receiver));
  table.Sub(remove, Param("receiver", receiver));
}

}  // namespace

ObjectDefinition* StringProviderClass() {
  return DefineInterface("StringProvider", [](InterfaceTable& table) { table.Function("getString", stringType); });
}

ObjectDefinition* BooleanProviderClass() {
  return DefineInterface("BooleanProvider", [](InterfaceTable& table) {
    table.Function("getBoolean", booleanType);
    table.Sub("setBoolean", Param("value", booleanType));
  });
}

ObjectDefinition* StringInterfaceClass() {
  return DefineInterface("StringInterface",
                         [](InterfaceTable& table) { table.Sub("setString", Param("Str", stringType)); });
}

ObjectDefinition* ListInterfaceClass() {
  return DefineInterface("ListInterface",
                         [](InterfaceTable& table) { table.Sub("BindList", Param("data", ListDataProviderClass)); });
}

ObjectDefinition* DataAvailableProviderClass() {
  return DefineInterface("DataAvailableProvider",
                         [](InterfaceTable& table) { table.Function("dataAvailable", booleanType); });
}

ObjectDefinition* DataNotifierClass() {
  return DefineInterface("dataNotifier", [](InterfaceTable& table) {
    DescribeNotifier(table, "addDataNotificationReceiver", "removeDataNotificationReceiver",
                     DataNotificationReceiverClass);
  });
}

ObjectDefinition* DataNotificationReceiverClass() {
  return DefineInterface("dataNotificationReceiver", [](InterfaceTable& table) { table.Sub("dataChanged"); });
}

ObjectDefinition* ListSelectionNotifierClass() {
  return DefineInterface("listSelectionNotifier", [](InterfaceTable& table) {
    DescribeNotifier(table, "addListSelectionNotificationReceiver", "removeListSelectionNotificationReceiver",
                     ListSelectionNotificationReceiverClass);
  });
}

// Neither method has a parameter, so a receiver listed with two sources cannot tell from the call
// which one it came from.
ObjectDefinition* ListSelectionNotificationReceiverClass() {
  return DefineInterface("listSelectionNotificationReceiver", [](InterfaceTable& table) {
    table.Sub("selectionChanging");
    table.Sub("selectionChanged");
  });
}

// A field is reached in two steps: GetRow gives a tupleInterface, whose getIndString then gives
// the field as text.
ObjectDefinition* ListDataProviderClass() {
  return DefineInterface("listDataProvider", [](InterfaceTable& table) {
    table.Function("GetCount", integerType);
    table.Function("GetRow", TupleInterfaceClass, Param("v", integerType));
  });
}

ObjectDefinition* ListDataNotifierClass() {
  return DefineInterface("listDataNotifier", [](InterfaceTable& table) {
    DescribeNotifier(table, "addListDataNotificationReceiver", "removeListDataNotificationReceiver",
                     ListDataNotificationReceiverClass);
  });
}

// The row methods carry an Integer but listDataReload carries nothing, so after it a receiver has
// to read the list again.
ObjectDefinition* ListDataNotificationReceiverClass() {
  return DefineInterface("listDataNotificationReceiver", [](InterfaceTable& table) {
    table.Sub("listDataInsertedRow", Param("v", integerType));
    table.Sub("listDataRemovedRow", Param("v", integerType));
    table.Sub("listDataReload");
  });
}

ObjectDefinition* TupleInterfaceClass() {
  return DefineInterface("tupleInterface", [](InterfaceTable& table) {
    table.Function("FieldCount", integerType);
    table.Function("getIndString", stringType, Param("v", integerType));
  });
}

ObjectDefinition* ActionSourceClass() {
  return DefineInterface("actionSource", [](InterfaceTable& table) {
    DescribeNotifier(table, "addActionNotificationReceiver", "removeActionNotificationReceiver",
                     ActionNotificationReceiverClass);
  });
}

ObjectDefinition* ActionNotificationReceiverClass() {
  return DefineInterface("actionNotificationReceiver", [](InterfaceTable& table) { table.Sub("PerformAction"); });
}

// Both ends are typed as plain Object, so the signature does not say which interfaces they must
// support; that is left to the implementer.
ObjectDefinition* BindingInterfaceClass() {
  return DefineInterface("bindingInterface", [](InterfaceTable& table) {
    table.Sub("bind", Param("source", ObjectClass), Param("dest", ObjectClass));
  });
}

ObjectDefinition* BindingPartInterfaceClass() {
  return DefineInterface("bindingPartInterface", [](InterfaceTable& table) {
    table.Function("getBoundPart", ObjectClass, Param("v", stringType));
  });
}

}  // namespace duzevu
