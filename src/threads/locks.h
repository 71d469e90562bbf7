// The lock classes that programs use between their threads: CriticalSection, Mutex and Semaphore.

#pragma once

#include "duzevu/threads.h"

namespace duzevu {

ObjectDefinition* CriticalSectionClass();
ObjectDefinition* MutexClass();
ObjectDefinition* SemaphoreClass();

}  // namespace duzevu
