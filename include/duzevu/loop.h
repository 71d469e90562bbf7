// Clocks, timers, and the work that goes on beside the program's own code.

#ifndef DUZEVU_LOOP_H
#define DUZEVU_LOOP_H

#include "duzevu/objects.h"

// The time since the system started, in sixtieths of a second and in microseconds.
DUZEVU_API int32_t RuntimeTicks(void);
DUZEVU_API double RuntimeMicroseconds(void);

// What compiled loops call. At most once a tick it runs the background tasks that are due, and so switches threads.
DUZEVU_API void RuntimeBackgroundTask(void);
// Whether the user asked to stop, for which the console has no key.
DUZEVU_API uint8_t getUserCancelled(void);
// While this is above 0, a long computation does not count as busy.
DUZEVU_API int32_t gDisableAutoWaitCursor;
// Add 1 to and take 1 from that count.
DUZEVU_API void DisableAutoWaitCursor(void);
DUZEVU_API void EnableAutoWaitCursor(void);

// ---- Timer ----

DUZEVU_OPAQUE(TimerObject);

// A new timer is enabled and off, with a period of 1000. The destructor forgets its receivers.
DUZEVU_API void RuntimeTimerConstructor(TimerObject* self);
DUZEVU_API void RuntimeTimerDestructor(TimerObject* self);
// 0 is off, 1 fires once, anything else fires repeatedly. Setting Mode or Enabled starts the period afresh.
DUZEVU_API void timerModeSetter(TimerObject* self, intptr_t argument, int32_t mode);
DUZEVU_API void TimerEnabledSetter(TimerObject* self, intptr_t argument, uint8_t enabled);
// In milliseconds, at least 1.
DUZEVU_API void timerPeriodSetter(TimerObject* self, intptr_t argument, int32_t period);
// Starts the period afresh. A timer that is off will fire once.
DUZEVU_API void RuntimeTimerReset(TimerObject* obj);
// Receivers are told of each fire before the Action event.
DUZEVU_API void TimerAddActionNotificationReceiver(TimerObject* self, RuntimeObject* receiver);
DUZEVU_API void TimerRemoveActionNotificationReceiver(TimerObject* self, RuntimeObject* receiver);

// ---- Events, as a plug-in's filter sees them ----

enum { kNullEvent = 0, kKeyDownEvent = 3, kAutoKeyEvent = 5 };
enum { kCommandModifier = 0x100, kShiftModifier = 0x200, kOptionModifier = 0x800, kControlModifier = 0x1000 };

#pragma pack(push, 2)
typedef struct EventRecord {
  uint16_t what;
  uint32_t message;  // for a key: its code above its character
  uint32_t when;     // in ticks
  uint32_t where;
  uint16_t modifiers;
} EventRecord;
#pragma pack(pop)

typedef void (*NativeEventFilter)(EventRecord* event, intptr_t refCon);

#endif
