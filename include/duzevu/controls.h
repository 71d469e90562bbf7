// Between the language object of a control and the pane that shows it. The console edition makes no control by itself.

#ifndef DUZEVU_CONTROLS_H
#define DUZEVU_CONTROLS_H

#include "duzevu/objects.h"

DUZEVU_OPAQUE(ControlObject);

// ---- Properties that live in both ----

// The argument packs offsets of ten bits each: of the field in the control, then in the pane (0 for none), then in the
// pane again for when RuntimeThreed is true. A getter prefers the pane's field; a setter writes both and redraws.
DUZEVU_API stringStorage* paneStringGetter(ControlObject* control, intptr_t packed);
DUZEVU_API void paneStringSetter(ControlObject* control, intptr_t packed, stringStorage* value);
DUZEVU_API uint8_t paneBoolGetter(ControlObject* control, intptr_t packed);
DUZEVU_API void paneBoolSetter(ControlObject* control, intptr_t packed, uint8_t value);
DUZEVU_API int32_t paneIntGetter(ControlObject* control, intptr_t packed);
DUZEVU_API void paneIntSetter(ControlObject* control, intptr_t packed, int32_t value);
DUZEVU_API RuntimeObject* paneObjGetter(ControlObject* control, intptr_t packed);
DUZEVU_API void paneObjSetter(ControlObject* control, intptr_t packed, RuntimeObject* value);
DUZEVU_API int32_t paneShortGetter(ControlObject* control, intptr_t packed);
DUZEVU_API void paneShortSetter(ControlObject* control, intptr_t packed, int32_t value);

// ---- The mouse ----

// Raise MouseEnter, MouseExit and MouseMove. They answer True for any control, with or without a handler.
DUZEVU_API uint8_t controlHandleMouseEnter(ControlObject* control);
DUZEVU_API uint8_t controlHandleMouseExit(ControlObject* control);
DUZEVU_API uint8_t controlHandleMouseMoved(ControlObject* control, int32_t x, int32_t y);
// Raises MouseWheel with the point relative to the control, and gives the handler's answer.
DUZEVU_API uint8_t controlHandleMouseWheel(ControlObject* control, int32_t x, int32_t y, int32_t deltaX,
                                           int32_t deltaY);
// Whether the control's pane wants to hear of the mouse.
DUZEVU_API uint8_t doesTrackMouseMove(ControlObject* control);

// ---- The focus ----

// Gives it to the control's pane, if there is one.
DUZEVU_API void formSetFocus(ControlObject* control);
// No pane has it afterwards.
DUZEVU_API void clearFocus(void);
// Asks the pane's window for it, and so has no effect.
DUZEVU_API void RuntimeSetFocus(ControlObject* control);

// ---- Self and Me ----

// Moves the slot's object to `*saved` and stores the value, all without counting.
DUZEVU_API void RuntimeExchangeSelfAndMeObj(RuntimeObject** slot, RuntimeObject** saved, RuntimeObject* value);

// ---- Without windows these do nothing, and answer 0 or Nil ----

// What compiled code calls on windowed controls, kept so that it links.
DUZEVU_API void RuntimeExchangeSelfAndMe(void);
DUZEVU_API void RuntimeExchangeSelfAndMeClass(void);
DUZEVU_API RuntimeObject* controlNewDragItem(ControlObject* control, int32_t x, int32_t y, int32_t width,
                                             int32_t height);
DUZEVU_API void RectControlDefaultConstructor(void);
DUZEVU_API void NilCreatePane(void);
DUZEVU_API void RuntimeControlDrawInto(void);
DUZEVU_API void RuntimeControlMove(void);
DUZEVU_API void RuntimeControlRefresh(void);
DUZEVU_API void RuntimeControlRefreshRect(void);
DUZEVU_API void RuntimeControlInvalidate(void);
DUZEVU_API void RuntimeControlInvalidateRect(void);
DUZEVU_API int32_t RuntimeControlDefaultHeight(void);
DUZEVU_API void controlEnabledSetter(void);
DUZEVU_API int32_t ctlPosGetter(void);
DUZEVU_API void ctlPosSetter(void);

#endif
