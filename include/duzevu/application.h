// The object that is the program: a ConsoleApplication or a ServiceApplication.

#ifndef DUZEVU_APPLICATION_H
#define DUZEVU_APPLICATION_H

#include "duzevu/file_records.h"
#include "duzevu/objects.h"

DUZEVU_OPAQUE(ConsoleApplicationObject);

// The language's App.
DUZEVU_API RuntimeObject* getAppObject(void);

// Every new instance becomes the application object.
DUZEVU_API void ConsoleApplicationInitializer(ConsoleApplicationObject* obj);
DUZEVU_API void ServiceApplicationInitializer(ConsoleApplicationObject* obj);

// One pass of the loop, or on another thread than the main one a yield; then a sleep, unless the time is negative.
DUZEVU_API void RuntimeDoEvents(RuntimeObject* app, int32_t milliseconds);
DUZEVU_API void AppSleepCurrentThread(RuntimeObject* self, int32_t milliseconds);

// Ends this process and starts the program afresh as a daemon, in which the same call only changes to the root folder.
// False when the process cannot be detached.
DUZEVU_API uint8_t DaemonizeApp(void);

// Each pass calls the item's _Poll once for every time that it was added. Removing takes all of those away.
DUZEVU_API void ApplicationAddPollableObject(RuntimeObject* app, RuntimeObject* item);
DUZEVU_API void ApplicationRemovePollableObject(RuntimeObject* app, RuntimeObject* item);

// From the bundle's keys. 0 major, 1 minor, 2 bug, 3 stage, 4 non-release; any other index gives -1.
DUZEVU_API int32_t AppIntegerVersionStuffGetter(RuntimeObject* app, intptr_t index);
// 0 the short version, 1 the long one; any other index gives "".
DUZEVU_API stringStorage* AppStringVersionStuffGetter(RuntimeObject* app, intptr_t index);

// ---- The Application object of a windowed program. This edition has no such class, so no event has a handler. ----

DUZEVU_OPAQUE(ApplicationObject);

// The program stores its object here with a reference, which the library drops at shutdown after the Close event; the
// object's finalizer clears it.
DUZEVU_API ApplicationObject* gApplicationObject;

// Does nothing: the program registers its object through gApplicationObject.
DUZEVU_API void RuntimeRegisterAppObject(RuntimeObject* app);
// Both empty the menu bar, cursor, dock item and menu handlers; the finalizer also drops the pollable objects.
DUZEVU_API void ApplicationInitializer(ApplicationObject* self);
DUZEVU_API void ApplicationFinalizer(ApplicationObject* self);
// Flags kept for the program; nothing here reads them.
DUZEVU_API uint8_t AppAutoCloseGetter(ApplicationObject* self);
DUZEVU_API void AppAutoCloseSetter(ApplicationObject* self, intptr_t argument, uint8_t value);
DUZEVU_API uint8_t ApplicationUseGDIPlusGetter(ApplicationObject* self);
DUZEVU_API void ApplicationUseGDIPlusSetter(ApplicationObject* self, uint8_t value);
// Keeps the handler under the menu item's name. A null handler is ignored.
DUZEVU_API void ApplicationAddMenuHandler(ApplicationObject* self, stringStorage* name, RuntimeCode handler);
// The time of the event being handled, which is the tick count now.
DUZEVU_API int32_t AppGetCurrentEventTime(RuntimeObject* self);
DUZEVU_API int32_t GetCurrentEventTimeInTicks(void);

// Raise the event of that name. Activate and Deactivate take turns.
DUZEVU_API void ApplicationNewDocument(ApplicationObject* self);
DUZEVU_API void ApplicationOpenDocument(ApplicationObject* self, RuntimeObject* item);
DUZEVU_API void ApplicationOpenDocumentSpec(ApplicationObject* self, const FSSpec* spec);
DUZEVU_API uint8_t FireApplicationCancelCloseEvent(void);
DUZEVU_API void FireAppActivate(void);
DUZEVU_API void FireAppDeactivate(void);

#endif
