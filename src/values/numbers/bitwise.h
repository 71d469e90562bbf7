#pragma once

#include "duzevu/math.h"

namespace duzevu {

ObjectDefinition* BitwiseModule();

// Registers the module.
void InitBitwiseClass();

}  // namespace duzevu
