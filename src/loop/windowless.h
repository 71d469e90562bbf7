// The desktop as the rest of the library sees it from a console: no screen, pointer, menu, clipboard or key map. What
// is only stored is kept; everything else gives its neutral answer.

#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "duzevu/windowless.h"
#include "loop/event_queue.h"
#include "platform/pictures/geometry.h"
#include "text/string_map.h"

namespace duzevu {

inline constexpr int32_t kEventNotHandled = -9874;

// ---- The application and its windows ----

// What the library reads of a window. An element of a control array is listed as its name, "$" and its index.
struct WindowObject : RuntimeObject {
  struct Implementation {
    bool isHIView;
  };

  std::unique_ptr<StringMap<RuntimeObject*>> controls;
  WindowObject* parent;            // not counted; Nil for an outermost window
  Implementation* implementation;  // may be null
};

enum class ApplicationState : int32_t { kDeactivated, kActivated, kLaunched };
void SetApplicationState(ApplicationState state);
ApplicationState GetApplicationState();

void SetForeLayer(intptr_t layer);
intptr_t GetForeLayer();

inline WindowObject* GetModalWindow() { return nullptr; }
inline void LaunchURL(const string&, bool) {}

// ---- The system's events ----

inline void ReleaseEventFilter() {}

// ---- The pointer ----

inline void CaptureMouse(SubPane*) {}
inline void ReleaseMouse() {}
inline SubPane* GetCaptureMouse() { return nullptr; }
inline void UpdateMouseCursor() {}

// ---- Dragging ----

// Nothing ever delivers a deferred drop.
void AddDeferredDrop(SubPane* view, RuntimeObject* control, RuntimeObject* dragItem);
bool HasDeferredDrop();

// ---- Keys ----

inline uint16_t CurrentModifierKeys() { return 0; }
// Whether every modifier key asked for is down.
bool ModifierKeysDown(uint16_t modifiers);
// Option and shift without command.
bool IsOurCopyClick(uint16_t modifiers);
// Whether the keystroke is the period that, with the command key, stops a computation.
bool IsCommandStop(uint8_t character, uint16_t keyCode, uint16_t modifiers);

// ---- Layout ----

// The decimal digits before the point; 0 for less than 1.
int32_t NumDigits(double value);

}  // namespace duzevu
