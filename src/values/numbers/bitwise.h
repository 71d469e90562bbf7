// The Bitwise module: the bit operations that a program calls as functions rather than operators.

#pragma once

#include "duzevu/math.h"

namespace duzevu {

ObjectDefinition* BitwiseModule();

// Registers the module.
void InitBitwiseClass();

}  // namespace duzevu
