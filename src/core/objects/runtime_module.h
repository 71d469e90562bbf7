// The module Runtime, through which a program looks at its own objects and memory.

#pragma once

#include "duzevu/objects.h"

namespace duzevu {

// The module "Runtime", through which a program looks at its own objects and memory.
ObjectDefinition* RuntimeDebugClass();

}  // namespace duzevu
