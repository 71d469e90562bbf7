// What a windowed program would call. The console edition has no windows, menus or themes, so these do nothing and
// answer 0, Nil or False unless their comment says otherwise.

#ifndef DUZEVU_WINDOWLESS_H
#define DUZEVU_WINDOWLESS_H

#include "duzevu/objects.h"

// ---- Windows ----

DUZEVU_OPAQUE(WindowObject);

// Showing, hiding and counting windows, of which there are none.
DUZEVU_API void RuntimeShowAsWindow(void);
DUZEVU_API void RuntimeShowWindow(void);
DUZEVU_API void RuntimeHideWindow(void);
DUZEVU_API void RuntimeCloseWindow(void);
DUZEVU_API void RuntimeShowModal(void);
DUZEVU_API int32_t RuntimeThreed(void);
DUZEVU_API int32_t getWindowCount(void);
DUZEVU_API RuntimeObject* getWindow(int32_t index);

// The window's control of that name, or of that name and index; Nil for none. Only Fetch gives it without a reference.
DUZEVU_API RuntimeObject* RuntimeControlFetch(WindowObject* window, stringStorage* name);
DUZEVU_API RuntimeObject* RuntimeControlReference(WindowObject* window, stringStorage* name);
DUZEVU_API RuntimeObject* RuntimeControlArrayItemReference(WindowObject* window, stringStorage* name, int32_t index);

// ---- Menus ----

// The menu bar, which has no menus to enable, handle or give.
DUZEVU_API void EnableMenus(void);
DUZEVU_API int32_t enableMenuItems(void);
DUZEVU_API int32_t HandleMenu(int32_t menu, int32_t item);
DUZEVU_API RuntimeObject* RuntimeMenuReference(void);
DUZEVU_API RuntimeObject* AppMenuBarGetter(void);
DUZEVU_API void AppMenuBarSetter(void);
// Fatal assertions.
DUZEVU_API RuntimeObject* RuntimeMenuArrayReference(void);
DUZEVU_API RuntimeObject* RuntimeCloneMenu(void);

// ---- Theme colours: black, but for a grey and a light blue in the last two ----

// The colours in which a theme would draw.
DUZEVU_API int32_t getFrameColor(void);
DUZEVU_API int32_t getFillColor(void);
DUZEVU_API int32_t getTextColor(void);
DUZEVU_API int32_t getLightTingeColor(void);
DUZEVU_API int32_t getDarkTingeColor(void);
DUZEVU_API int32_t getLightBevelColor(void);
DUZEVU_API int32_t getDarkBevelColor(void);
DUZEVU_API int32_t GetDisabledTextColor(void);
DUZEVU_API int32_t getHilightColor(void);

// ---- The desktop ----

// Rings the bell of the terminal that standard error goes to, if it is one.
DUZEVU_API void RuntimeBeep(void);
// Whether the event being handled is a contextual-menu click.
DUZEVU_API uint8_t IsCMMClick(void);
// The rest do nothing.
DUZEVU_API void GlobalShowURL(stringStorage* url);
DUZEVU_API void CarbonDebug(stringStorage* message);
DUZEVU_API void appMouseCursorSetter(void);
DUZEVU_API void ApplicationDoSingleEvent(void);
DUZEVU_API RuntimeObject* getAppleEventTarget(void);
DUZEVU_API RuntimeObject* newAppleEventTarget(void);

#endif
