// A plug-in's controls: classes whose objects are shown in a pane and hear of its events through callbacks. The console
// edition registers none (see PluginRegisterControl), but the calls work on any control that they are given.

#ifndef DUZEVU_PLUGIN_CONTROLS_H
#define DUZEVU_PLUGIN_CONTROLS_H

#include "duzevu/controls.h"
#include "duzevu/plugin_calls.h"
#include "duzevu/plugins.h"
#include "duzevu/windowless.h"

// ---- Records ----

// What the stateChanged callback is told.
enum { kControlActivationChanged = 1, kControlEnabledChanged = 2, kControlVisibleChanged = 4, kControlMoved = 8 };

// Any may be null. Points lie in the window's coordinates, and a True answer means that the event was handled.
typedef struct KRVXcontrolCallbacks {
  void (*constructor)(ControlObject* control);
  void (*destructor)(ControlObject* control);
  RuntimeCode reserved2;
  uint8_t (*mouseDown)(ControlObject* control, int32_t x, int32_t y, int32_t modifiers);
  void (*mouseDrag)(ControlObject* control, int32_t x, int32_t y);
  void (*mouseUp)(ControlObject* control, int32_t x, int32_t y);
  RuntimeCode reserved6[2];
  uint8_t (*keyDown)(ControlObject* control, int32_t character, int32_t keyCode, int32_t modifiers);
  void (*open)(ControlObject* control);  // once the pane is made
  void (*close)(ControlObject* control);
  void (*idle)(ControlObject* control);  // every ten ticks while the pane is open
  RuntimeCode reserved12;
  void (*specialBackground)(ControlObject* control);
  RuntimeCode reserved14[2];
  void (*mouseEnter)(ControlObject* control);
  void (*mouseExit)(ControlObject* control);
  void (*mouseMove)(ControlObject* control, int32_t x, int32_t y);
  void (*stateChanged)(ControlObject* control, uint32_t what);
  void (*action)(ControlObject* control, int32_t zero);
  void* (*controlHandle)(ControlObject* control);
  uint8_t (*mouseWheel)(ControlObject* control, int32_t x, int32_t y, int32_t delta);
  RuntimeCode reserved23[2];
  uint8_t (*acceptsFocus)(ControlObject* control);  // from kPluginVersionFocusCallback on
  uint8_t (*keyUp)(ControlObject* control, int32_t character, int32_t keyCode, int32_t modifiers);
} KRVXcontrolCallbacks;

enum { kPluginVersionFocusCallback = 8 };
enum { kControlAcceptsFocus = 1, kControlHasFocusRing = 2, kControlIsOpaque = 8, kControlSetsCursor = 32 };

struct KRVXcontrolDefinition {
  int32_t version;
  const char* name;
  intptr_t reserved2;
  uint32_t flags;
  intptr_t reserved4[4];
  KRVXproperty* properties;
  int32_t propertyCount;
  KRVXmethodDefinition* methods;
  int32_t methodCount;
  intptr_t reserved12[2];
  KRVXcontrolCallbacks* callbacks;
  intptr_t reserved15;
  KRVXeventInstance* eventInstances;
  int32_t eventInstanceCount;
};

// ---- What a control class is made of ----

DUZEVU_OPAQUE(CustomObject);

// The object's class, or one of its ancestors, must be a plug-in's control.
DUZEVU_API void CustomControlConstructor(CustomObject* object);
// Also closes the pane.
DUZEVU_API void CustomControlDestructor(CustomObject* object);
// Makes the pane, inside that of the object's container if it has one.
DUZEVU_API void CustomControlCreatePane(CustomObject* object);

// The setters of accessors.h, after which the control's pane is redrawn.
DUZEVU_API void intInvalidateSetter(ControlObject* control, intptr_t offset, int32_t value);
DUZEVU_API void boolInvalidateSetter(ControlObject* control, intptr_t offset, uint8_t value);
DUZEVU_API void stringInvalidateSetter(ControlObject* control, intptr_t offset, stringStorage* value);
DUZEVU_API void objInvalidateSetter(ControlObject* control, intptr_t offset, RuntimeObject* value);

// "Untitled" and "System".
DUZEVU_API stringStorage* PluginDefaultControlCaption(void);
DUZEVU_API stringStorage* PluginDefaultControlFont(void);

// ---- Calls about a control. For Nil they do nothing, and answer 0, Nil or False. ----

// The control's name in the program.
DUZEVU_API stringStorage* ZADAGetControlName(ControlObject* control);
// These three ask the pane, and without one the control. A control whose pane is not active is not enabled. The
// resolver also knows PluginGetControlBounds as "GetControlBounds".
DUZEVU_API void PluginGetControlBounds(ControlObject* control, KRVXrect* bounds);
DUZEVU_API uint8_t GetControlVisible(ControlObject* control);
DUZEVU_API uint8_t ZADAGetControlEnabled(ControlObject* control);

// These need a pane.
DUZEVU_API uint8_t GetTabPanelVisible(ControlObject* control);
DUZEVU_API void ZADAInvalidateControl(ControlObject* control);
DUZEVU_API void ZADAInvalidateControlRect(ControlObject* control, int32_t left, int32_t top, int32_t right,
                                          int32_t bottom);
DUZEVU_API uint8_t ZADAGetControlFocus(ControlObject* control);
// The focus can be given up, but only a window could grant it.
DUZEVU_API void ZADASetControlFocus(ControlObject* control, uint8_t focus);
// The pane's native handle, borrowed.
DUZEVU_API void* ZADAGetControlHandle(ControlObject* control);

// The outermost window around the control, without a reference.
DUZEVU_API WindowObject* getControlWindow(ControlObject* control);
// Whether the window's implementation is view-based.
DUZEVU_API uint8_t ZADAIsHIViewWindow(WindowObject* window);

#endif
