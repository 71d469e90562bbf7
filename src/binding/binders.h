// The binder classes that tie one control's state to another's, and the start-up call that registers them.

#pragma once

#include "duzevu/binding.h"

namespace duzevu {

ObjectDefinition* StringBinderClass();
ObjectDefinition* EnablingBinderClass();
ObjectDefinition* ActionBinderClass();
ObjectDefinition* ListBinderClass();

// Registers the binders and the interfaces of interfaces.h.
void CreateDataBindClasses();

}  // namespace duzevu
