// The pane of a plug-in's control, which hands the pane's events to the callbacks that the plug-in registered.

#pragma once

#include "loop/background_tasks.h"
#include "panes/sub_pane.h"
#include "plugins/controls/custom_control.h"

namespace duzevu {

// The pane of a plug-in's control, which hands its events to the plug-in's callbacks.
class RuntimeCustomControlPane final : public SubPane {
 public:
  // With the control's parent pane, panel index and bounds.
  explicit RuntimeCustomControlPane(CustomObject* control);

  void Close() override;
  // These also keep the control alive, and count its end as the pane's.
  bool Protect() override;
  bool UnprotectCausesDeath() override;

  bool HandleClick(int32_t x, int32_t y, int32_t modifiers) override;
  void HandleMouseDrag(int32_t x, int32_t y) override;
  void HandleMouseUp(int32_t x, int32_t y) override;
  void HandleMouseEnter() override;
  void HandleMouseExit() override;
  void HandleMouseMove(int32_t x, int32_t y) override;
  bool HandleMouseWheel(int32_t x, int32_t y, int32_t deltaX, int32_t deltaY) override;
  bool ChangeCursor(int32_t x, int32_t y) override;
  bool NeedsMouseEvents() override;
  bool NeedsMouseMoveEvent() override;

  // The delegate is asked first.
  bool HandleKeyPress(uint8_t character, uint8_t keyCode, uint16_t modifiers) override;
  bool HandleCmdKeyPress(uint8_t character, uint8_t keyCode, uint16_t modifiers) override;
  bool HandleKeyUp(uint32_t key, uint32_t keyCode, uint16_t modifiers) override;
  bool AcceptFocus() override;
  // Whether, at the last activation, another pane of the window could take the focus.
  bool NeedsFocusRing() const { return needsFocusRing_; }

  void Activate() override;
  void Deactivate() override;
  void EnablePane(bool enable, bool redraw) override;
  void VisibilityChanged(bool visible) override;
  void MovePane(const Rect& rect, bool redraw) override;
  bool HandleAction(int32_t action) override;

  bool UpdateBounds(Rect& rect) override;
  bool OpaqueBounds(Rect& rect) override;
  bool HasSpecialBackground() override;
  ControlRef getControlHandle() override;

 private:
  class pluginBackgroundTask;

  CustomObject* Control() const { return static_cast<CustomObject*>(RunControl()); }
  const KRVXcontrolCallbacks& Callbacks() const { return CallbacksOf(Control()); }
  const KRVXcontrolDefinition* Record() const;
  bool HasFlag(uint32_t flag) const { return Record() && Record()->flags & flag; }

  // Calls the callback, if any, under protection. True when it answers so, and when the pane is closing or dies.
  template <class Result, class... Parameters>
  bool Forward(Result (*callback)(ControlObject*, Parameters...), std::type_identity_t<Parameters>... arguments);
  // Makes the change and, if the pane survives it, tells the plug-in.
  void ChangeState(uint32_t what, const std::function<void()>& change);
  void NotifyPluginStateChanged(uint32_t what);

  std::unique_ptr<BackgroundTask> idleTask_;
  std::vector<Ref<CustomObject>> protectedControls_;  // one for each Protect
  bool needsFocusRing_ = false;
};

}  // namespace duzevu
