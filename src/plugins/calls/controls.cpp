// What plug-ins ask about controls.

#include <bit>

#include "duzevu/plugin_controls.h"
#include "panes/control.h"
#include "panes/focus.h"
#include "panes/sub_pane.h"

using namespace duzevu;

stringStorage* PluginDefaultControlCaption() { return string("Untitled").ExtractStringStorage(); }

stringStorage* PluginDefaultControlFont() { return string("System").ExtractStringStorage(); }

stringStorage* ZADAGetControlName(ControlObject* control) {
  return control ? control->name.ExtractStringStorage() : nullptr;
}

void PluginGetControlBounds(ControlObject* control, KRVXrect* bounds) {
  if (control && bounds) *bounds = std::bit_cast<KRVXrect>(control->pane ? control->pane->Bounds() : control->bounds);
}

uint8_t GetControlVisible(ControlObject* control) {
  return control && (control->pane ? control->pane->IsVisible() : control->visible);
}

uint8_t ZADAGetControlEnabled(ControlObject* control) {
  return control && (control->pane ? control->pane->IsActive() && control->pane->IsEnabled() : control->enabled);
}

uint8_t GetTabPanelVisible(ControlObject* control) { return PaneOf(control) && control->pane->IsTabPanelVisible(); }

void ZADAInvalidateControl(ControlObject* control) {
  if (PaneOf(control)) control->pane->InvalidatePane(true);
}

void ZADAInvalidateControlRect(ControlObject* control, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (PaneOf(control)) control->pane->InvalidatePaneRect(left, top, right, bottom, true);
}

uint8_t ZADAGetControlFocus(ControlObject* control) { return PaneOf(control) && control->pane->HasFocus(); }

void ZADASetControlFocus(ControlObject* control, uint8_t focus) {
  bool hasFocus = ZADAGetControlFocus(control);
  if (focus && !hasFocus) RuntimeSetFocus(control);
  if (!focus && hasFocus) InvalidateFocus();
}

void* ZADAGetControlHandle(ControlObject* control) {
  return PaneOf(control) ? control->pane->getControlHandle() : nullptr;
}

WindowObject* getControlWindow(ControlObject* control) {
  WindowObject* window = control ? control->window : nullptr;
  while (window && window->parent) window = window->parent;
  return window;
}

uint8_t ZADAIsHIViewWindow(WindowObject* window) {
  return window && window->implementation && window->implementation->isHIView;
}
