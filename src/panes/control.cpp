/*
 * Joins control objects to their panes in both directions. Property accessors unpack two field
 * offsets from one integer, read the pane's field when there is one, and write both copies. Mouse
 * notifications come in through the controlHandle functions, which fire the matching event on the
 * control. Handlers are found through the hooks that the table of event rows points to. Because a
 * handler or a released value can drop the control, the functions that run such code hold a
 * reference to it meanwhile.
 */
#include "panes/control.h"

#include "core/definitions/event.h"
#include "duzevu/accessors.h"
#include "panes/sub_pane.h"

namespace duzevu {
namespace {

Event<void(int32_t, int32_t)> sMouseMove;
Event<void()> sMouseEnter, sMouseExit;
Event<uint8_t(int32_t, int32_t, int32_t, int32_t)> sMouseWheel;
// Receives the hooks of the events that only a control class's own code raises.
ObjectHook* sUnraised;

// Each row gives an event's name, parameters, return type (empty for none) and the place for its
// hook. The rows with sUnraised overwrite one another's hook, which does no harm because nothing
// reads it.
const ObjectHookTemplate kComponentHooks[] = {
    {"MouseMove", "X As Integer, Y As Integer", "", &sMouseMove.hook},
    {"MouseEnter", "", "", &sMouseEnter.hook},
    {"MouseExit", "", "", &sMouseExit.hook},
    {"DropObject", "obj As DragItem, action As Integer", "", &sUnraised},
    {"MouseWheel", "X As Integer, Y As Integer, deltaX as Integer, deltaY as Integer", "Boolean", &sMouseWheel.hook},
    {"ConstructContextualMenu", "base as MenuItem, x as Integer, y as Integer", "Boolean", &sUnraised},
    {"ContextualMenuAction", "hitItem as MenuItem", "Boolean", &sUnraised},
    {"DragEnter", "obj As DragItem, action As Integer", "Boolean", &sUnraised},
    {"DragExit", "obj As DragItem, action As Integer", "", &sUnraised},
    {"DragOver", "x As Integer, y As Integer, obj As DragItem, action As Integer", "Boolean", &sUnraised},
    {"KeyDown", "Key As String", "Boolean", &sUnraised},
    {"KeyUp", "Key As String", "", &sUnraised},
    {"CreatePane", "", "", &sUnraised},
    {"Open", "", "", &sUnraised},
    {"Close", "", "", &sUnraised},
};

// The result says only that there was a control, not that a handler ran.
bool CrossBorder(ControlObject* control, const Event<void()>& event, bool inside) {
  if (!control) return false;
  Ref<ControlObject> keepAlive(control);
  event.Fire(control);
  // Set after the event, so a handler still finds the old state. This write is also why the
  // control must outlive its handler.
  control->mouseInside = inside;
  return true;
}

intptr_t ControlOffset(intptr_t packed) { return packed & (kPackedOffsetLimit - 1); }

// 0 when the value lives in the control alone.
intptr_t PaneOffset(ControlObject* control, intptr_t packed) {
  // The multiplication binds before the shift, so the shift is 10 or 20 bits. With offsets 24 in
  // the control and 40 in the pane, the packed value is 41984024. Shifted by 10 it is 41000, and
  // the mask removes the upper copy to leave 40; shifted by 20 it is 40 at once.
  return control->pane ? ControlOffset(packed >> (RuntimeThreed() ? 2 : 1) * kPackedOffsetBits) : 0;
}

template <class Value>
Value GetPaneField(ControlObject* control, intptr_t packed, Value (*get)(RuntimeObject*, intptr_t)) {
  intptr_t inPane = PaneOffset(control, packed);
  // The pane's value wins while there is one; otherwise the control's own copy answers.
  return inPane ? get(AsObject(control->pane), inPane) : get(control, ControlOffset(packed));
}

template <class Value>
void SetPaneField(ControlObject* control, intptr_t packed, Value value, void (*set)(RuntimeObject*, intptr_t, Value)) {
  // Releasing the old value can run a destructor, which may close the pane or drop the control.
  Ref<ControlObject> keepAlive(control);
  // The pane is written first and the control after it in every case, so the control's copy is
  // current when the pane goes away.
  if (intptr_t inPane = PaneOffset(control, packed)) {
    set(AsObject(control->pane), inPane, value);
    // Looked up again, since the setter may have closed the pane.
    if (control->pane) control->pane->InvalidatePane(true);
  }
  set(control, ControlOffset(packed), value);
}

}  // namespace

std::span<const ObjectHookTemplate> ComponentHooks() { return kComponentHooks; }

bool HandlesMouseMove(ControlObject* control) { return sMouseMove.IsHandled(control); }

bool HandlesMouseEnterOrExit(ControlObject* control) {
  return sMouseEnter.IsHandled(control) || sMouseExit.IsHandled(control);
}

}  // namespace duzevu

using namespace duzevu;

// Pastes the names together: String with string makes paneStringGetter out of stringGetter. Value
// must be the exact type that the plain accessor uses, or the templates cannot deduce it, which is
// why Short takes int32_t.
#define PANE_ACCESSORS(Name, prefix, Value)                                       \
  Value pane##Name##Getter(ControlObject* control, intptr_t packed) {             \
    return GetPaneField(control, packed, prefix##Getter);                         \
  }                                                                               \
  void pane##Name##Setter(ControlObject* control, intptr_t packed, Value value) { \
    SetPaneField(control, packed, value, prefix##Setter);                         \
  }

PANE_ACCESSORS(String, string, stringStorage*)
PANE_ACCESSORS(Bool, bool, uint8_t)
PANE_ACCESSORS(Int, int, int32_t)
PANE_ACCESSORS(Obj, obj, RuntimeObject*)
PANE_ACCESSORS(Short, short, int32_t)

uint8_t controlHandleMouseEnter(ControlObject* control) { return CrossBorder(control, sMouseEnter, true); }

uint8_t controlHandleMouseExit(ControlObject* control) { return CrossBorder(control, sMouseExit, false); }

// Passes the coordinates on as they come, unlike the wheel event, which makes them relative to the
// control.
uint8_t controlHandleMouseMoved(ControlObject* control, int32_t x, int32_t y) {
  Ref<ControlObject> keepAlive(control);
  sMouseMove.Fire(control, x, y);
  return control != nullptr;
}

uint8_t controlHandleMouseWheel(ControlObject* control, int32_t x, int32_t y, int32_t deltaX, int32_t deltaY) {
  if (!control) return false;
  Ref<ControlObject> keepAlive(control);
  // With bounds.left at 100, an x of 130 reaches the handler as 30. The subtraction is done in 64
  // bits so that extreme coordinates cannot overflow it.
  return sMouseWheel.Fire(control, int64_t{x} - control->bounds.left, int64_t{y} - control->bounds.top, deltaX, deltaY);
}

uint8_t doesTrackMouseMove(ControlObject* control) { return PaneOf(control) && control->pane->NeedsMouseEvents(); }

// Saves the old object before replacing it, so a second call with the saved value puts it back. No
// references are counted here.
void RuntimeExchangeSelfAndMeObj(RuntimeObject** slot, RuntimeObject** saved, RuntimeObject* value) {
  *saved = *slot;
  *slot = value;
}

RuntimeObject* controlNewDragItem(ControlObject* control, int32_t x, int32_t y, int32_t width, int32_t height) {
  return control ? createNewDragItem(control->view, x, y, width, height) : nullptr;
}

// The entry points from here on do nothing or answer 0, and leave every control as it was.
void RuntimeExchangeSelfAndMe() {}
void RuntimeExchangeSelfAndMeClass() {}
void RectControlDefaultConstructor() {}
void NilCreatePane() {}
void RuntimeControlDrawInto() {}
void RuntimeControlMove() {}
void RuntimeControlRefresh() {}
void RuntimeControlRefreshRect() {}
void RuntimeControlInvalidate() {}
void RuntimeControlInvalidateRect() {}
int32_t RuntimeControlDefaultHeight() { return 0; }
void controlEnabledSetter() {}
int32_t ctlPosGetter() { return 0; }
void ctlPosSetter() {}
