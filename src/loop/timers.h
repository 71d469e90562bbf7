// The class Timer. Timers fire only in a pass of the loop, at most once in each, and never catch up.

#pragma once

#include "duzevu/loop.h"

namespace duzevu {

ObjectDefinition* TimerClass();

// Fires the timers whose period has passed, newest first. It looks at most once a millisecond.
void RunFireTimers();

bool HasTimer();
// Till the earliest due time of any timer that can fire, as of the last scan and the periods set since; 20000 when
// that found nothing to wait for.
uint32_t MsecTillNextTimer();

// No timer fires in between.
void DebuggerSuspendTimerDispatcher();
void DebuggerResumeTimerDispatcher();

}  // namespace duzevu
