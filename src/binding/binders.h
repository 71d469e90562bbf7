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
