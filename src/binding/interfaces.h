// The interfaces through which objects offer and accept data without knowing each other's classes.

#pragma once

#include "base/code.h"
#include "core/definitions/registry.h"

namespace duzevu {

ObjectDefinition* StringProviderClass();
ObjectDefinition* BooleanProviderClass();
ObjectDefinition* StringInterfaceClass();
ObjectDefinition* ListInterfaceClass();
ObjectDefinition* DataAvailableProviderClass();
ObjectDefinition* DataNotifierClass();
ObjectDefinition* DataNotificationReceiverClass();
ObjectDefinition* ListSelectionNotifierClass();
ObjectDefinition* ListSelectionNotificationReceiverClass();
ObjectDefinition* ListDataProviderClass();
ObjectDefinition* ListDataNotifierClass();
ObjectDefinition* ListDataNotificationReceiverClass();
ObjectDefinition* TupleInterfaceClass();
ObjectDefinition* ActionSourceClass();
ObjectDefinition* ActionNotificationReceiverClass();
ObjectDefinition* BindingInterfaceClass();
ObjectDefinition* BindingPartInterfaceClass();

// Calls a method that has no result, when the object implements the interface and has a method of that name.
template <class... Arguments>
void CallIfImplemented(RuntimeObject* object, DefinitionFunction interface, const string& method,
                       Arguments... arguments) {
  RuntimeCode code = interfaceMethodProc(object, interface(), method);
  if (code) CodeAs<void(RuntimeObject*, Arguments...)>(code)(object, arguments...);
}

}  // namespace duzevu
