// The System and Keyboard modules, which tell a program about the machine and its user.

#pragma once

#include "duzevu/system.h"

namespace duzevu {

ObjectDefinition* SystemClass();
ObjectDefinition* KeyboardClass();

// The syslog priority of a level of System.Log.
int SystemLogPriority(int32_t level);

}  // namespace duzevu
