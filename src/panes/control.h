// What every control class has: the fields that its pane reads, and the events that its pane raises.

#pragma once

#include <span>

#include "core/definitions/members.h"
#include "duzevu/controls.h"
#include "loop/windowless.h"

namespace duzevu {

// The pointers are not counted. A pane that dies clears `pane`; a control that dies first calls ForgetRunControl.
struct ControlObject : RuntimeObject {
  SubPane* pane;
  string name;
  uint8_t visible;  // these two stand in while there is no pane
  uint8_t enabled;
  Rect bounds;
  WindowObject* window;
  SubPane* parentPane;
  ControlObject* container;
  void* view;
  int32_t tabIndex;
  int32_t panelIndex;
  // The edges that keep their distance from the parent's when that is resized.
  uint8_t lockLeft, lockTop, lockRight, lockBottom;
  uint8_t mouseInside;
  uint8_t isControl;
};

// Null for Nil.
inline SubPane* PaneOf(const ControlObject* control) { return control ? control->pane : nullptr; }

inline constexpr int kPackedOffsetBits = 10;
inline constexpr size_t kPackedOffsetLimit = 1 << kPackedOffsetBits;

// The argument of a property row with the pane accessors, from two `offsetof`. The pane's is 0 when it has no field.
template <size_t kInControl, size_t kInPane = 0>
constexpr intptr_t PackedPaneField() {
  static_assert(kInControl < kPackedOffsetLimit && kInPane < kPackedOffsetLimit, "the field lies too far back");
  return kInControl | kInPane << kPackedOffsetBits | kInPane << 2 * kPackedOffsetBits;
}

// The event rows of a control class, for FillHooks. Until a class has them, no control has a handler.
std::span<const ObjectHookTemplate> ComponentHooks();

bool HandlesMouseMove(ControlObject* control);
bool HandlesMouseEnterOrExit(ControlObject* control);

// Drags start in windows.
inline RuntimeObject* createNewDragItem(void* /*view*/, int32_t, int32_t, int32_t, int32_t) { return nullptr; }

}  // namespace duzevu
