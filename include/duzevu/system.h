// The System module, the Keyboard module and speech. Key-chain members of the System module are in key_chain.h, its
// network members in network.h, its serial-port members in serial.h.

#ifndef DUZEVU_SYSTEM_H
#define DUZEVU_SYSTEM_H

#include "duzevu/objects.h"
#include "duzevu/unsupported_classes.h"

// ---- System ----

// A new System module object each time.
DUZEVU_API RuntimeObject* getSystemObject(void);

// Nothing answers Gestalt here: False, with the result 0.
DUZEVU_API uint8_t systemGestalt(RuntimeObject* system, stringStorage* code, int32_t* result);
// The program's path and its arguments, joined by single blanks, in UTF-8. Blanks inside an argument stay unquoted.
DUZEVU_API stringStorage* SystemGetCommandLine(RuntimeObject* system);
// The screen is unknown: always 0.
DUZEVU_API int32_t systemPixel(RuntimeObject* system, int32_t x, int32_t y);
// Bit `index` of the tablet's buttons; False outside 0 to 31.
DUZEVU_API uint8_t SystemGetPenButton(RuntimeObject* system, int32_t index);
// The tablet's pressure and pen type, from its last report.
DUZEVU_API double SystemGetPenPressure(RuntimeObject* system);
DUZEVU_API int32_t SystemGetPenType(RuntimeObject* system);
// "" for an empty name or a variable that is not set. A value is tagged ASCII, or UTF-8 once it has another byte.
DUZEVU_API stringStorage* SystemGetEnvVariable(RuntimeObject* system, stringStorage* name);
// Replaces the variable; an empty name changes nothing.
DUZEVU_API void SystemSetEnvVariable(RuntimeObject* system, stringStorage* name, stringStorage* value);
// One system-log record, at the priority of the level (1000 emergency to 1007 debug; any other is informational).
DUZEVU_API void SystemLogger(RuntimeObject* system, int32_t level, stringStorage* message);
// The message and a line feed on standard error.
DUZEVU_API void SystemDebugLogger(RuntimeObject* system, stringStorage* message);
// The translation of `name` for the user's locale, from the application's Localizable.strings; else the default.
DUZEVU_API stringStorage* SystemGetLocalizedString(RuntimeObject* system, stringStorage* name,
                                                   stringStorage* defaultValue);
// A console has no pointer: always 0.
DUZEVU_API int32_t getMouseX(RuntimeObject* system);
DUZEVU_API int32_t getMouseY(RuntimeObject* system);
DUZEVU_API uint8_t getMouseDown(RuntimeObject* system);
// There is no keyboard script here: reads 0, and assigning changes nothing.
DUZEVU_API int32_t systemGetKeyScript(RuntimeObject* system);
DUZEVU_API void systemSetKeyScript(RuntimeObject* system, intptr_t unused, int32_t script);
// New objects each time.
DUZEVU_API QuicktimeInstallStatusObject* systemGetQTInstallStatus(RuntimeObject* system);
DUZEVU_API RuntimeObject* SystemGetNetwork(RuntimeObject* system);

// ---- Keyboard. Key codes are virtual key codes from 0 to 127. ----

// A new Keyboard module object each time.
DUZEVU_API RuntimeObject* getKeyboardObject(void);
// Whether the key is down now. A code from 0x10000 up carries the key code plus 1 in its upper half; a negative code
// raises OutOfBoundsException.
DUZEVU_API uint8_t keyboardAsyncKeyDown(RuntimeObject* keyboard, int32_t keyCode);
// The name of a special key, such as "Esc" or "KP7"; "" for any other, since no keyboard layout can be read here.
DUZEVU_API stringStorage* keyboardKeyName(RuntimeObject* keyboard, int32_t keyCode);
// Whether the modifiers of the last event have any of the mask's bits (Command 0x100, Shift 0x200, Option 0x800,
// Control 0x1000); -1 stands for the menu-shortcut key (Command), -2 for the alternate one (Shift).
DUZEVU_API uint8_t modifierKeyGetter(RuntimeObject* keyboard, intptr_t mask);
// The same for the keys that are down now.
DUZEVU_API uint8_t asyncModifierKeyGetter(RuntimeObject* keyboard, intptr_t mask);
// The menu-shortcut and the alternate key, of the last event or, with `async`, now.
DUZEVU_API uint8_t menuModifierKeyGetter(uint8_t async);
DUZEVU_API uint8_t alternateMenuShortcutKeyGetter(uint8_t async);
// The virtual key code that a code from 0x10000 up carries; a lower code as it is.
DUZEVU_API int32_t ConvertToMacKeyCode(int32_t keyCode);
// No names are known for the other system's key codes: always 0.
DUZEVU_API int32_t ConvertStringToWin32KeyCode(stringStorage* name);

// ---- Speech ----

// Queues the text, with a blank after it, to be spoken once HandleMacPendingSpeech is called. `interrupt` first stops
// the speech and empties the queue. Nil and empty text do nothing, interrupting included.
DUZEVU_API void RuntimeSpeak(RuntimeObject* text, uint8_t interrupt);
// True while the queue holds a text, spoken or not.
DUZEVU_API uint8_t IsSpeechPending(void);
// Removes what has been spoken and, when nothing is being spoken, starts the queued texts in order. Nothing in the
// library calls it. The result is 0, or the status of what failed.
DUZEVU_API int32_t HandleMacPendingSpeech(void);

#endif
