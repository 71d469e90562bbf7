// The class Thread, and what shutdown needs of it.

#pragma once

#include "duzevu/threads.h"

namespace duzevu {

ObjectDefinition* ThreadClass();

// Kills the threads, newest first, and waits for each. The caller is spared.
void KillAllRunningThreadsExceptMain();

}  // namespace duzevu
