#pragma once

#include "duzevu/threads.h"

namespace duzevu {

ObjectDefinition* CriticalSectionClass();
ObjectDefinition* MutexClass();
ObjectDefinition* SemaphoreClass();

}  // namespace duzevu
