#include "plugins/controls/custom_control_pane.h"

namespace duzevu {
namespace {

constexpr int32_t kIdlePeriod = 10;
// Room for a focus ring.
constexpr int32_t kUpdateMargin = 4;

}  // namespace

template <class Result, class... Parameters>
bool RuntimeCustomControlPane::Forward(Result (*callback)(ControlObject*, Parameters...),
                                       std::type_identity_t<Parameters>... arguments) {
  if (!callback) return false;
  SelectPane();
  if (!Protect()) return true;
  bool answer = false;
  if constexpr (std::is_void_v<Result>) {
    callback(Control(), arguments...);
  } else {
    answer = callback(Control(), arguments...);
  }
  return UnprotectCausesDeath() || answer;
}

class RuntimeCustomControlPane::pluginBackgroundTask final : public BackgroundTask {
 public:
  explicit pluginBackgroundTask(RuntimeCustomControlPane* pane) : BackgroundTask(kIdlePeriod), pane_(pane) {}
  void PerformTask() override { pane_->Forward(pane_->Callbacks().idle); }

 private:
  RuntimeCustomControlPane* pane_;
};

RuntimeCustomControlPane::RuntimeCustomControlPane(CustomObject* control)
    : SubPane(control->parentPane, control->panelIndex, control->bounds) {
  SetRunControl(control);
  if (Callbacks().idle) idleTask_ = std::make_unique<pluginBackgroundTask>(this);
  FinishConstruction();
}

const KRVXcontrolDefinition* RuntimeCustomControlPane::Record() const {
  return Control() && Control()->loaded ? Control()->loaded->record : nullptr;
}

// ---- Lifetime ----

void RuntimeCustomControlPane::Close() {
  idleTask_.reset();
  if (std::exchange(closing_, true)) return;
  Ref<CustomObject> keepAlive(Control());
  SelectPane();
  if (auto close = Callbacks().close) close(Control());
  SubPane::Close();
}

bool RuntimeCustomControlPane::Protect() {
  if (!SubPane::Protect()) return false;
  protectedControls_.emplace_back(Control());
  return true;
}

bool RuntimeCustomControlPane::UnprotectCausesDeath() {
  SubPaneWatcher self(this);
  // This may be the last reference, and then the control closes the pane while that is still locked.
  if (!protectedControls_.empty()) {
    Ref<CustomObject> control = std::move(protectedControls_.back());
    protectedControls_.pop_back();
  }
  return SubPane::UnprotectCausesDeath() || !self || !Control();
}

// ---- The mouse ----

bool RuntimeCustomControlPane::HandleClick(int32_t x, int32_t y, int32_t modifiers) {
  SubPaneWatcher self(this);
  if (!Forward(Callbacks().mouseDown, x, y, modifiers)) return false;
  if (self && !closing_) CaptureMouse(this);
  return true;
}

void RuntimeCustomControlPane::HandleMouseDrag(int32_t x, int32_t y) { Forward(Callbacks().mouseDrag, x, y); }

void RuntimeCustomControlPane::HandleMouseUp(int32_t x, int32_t y) { Forward(Callbacks().mouseUp, x, y); }

void RuntimeCustomControlPane::HandleMouseEnter() { Forward(Callbacks().mouseEnter); }

void RuntimeCustomControlPane::HandleMouseExit() { Forward(Callbacks().mouseExit); }

void RuntimeCustomControlPane::HandleMouseMove(int32_t x, int32_t y) {
  if (!Callbacks().mouseMove) return SubPane::HandleMouseMove(x, y);
  Forward(Callbacks().mouseMove, int64_t{x} + bounds_.left, int64_t{y} + bounds_.top);
}

bool RuntimeCustomControlPane::HandleMouseWheel(int32_t x, int32_t y, int32_t, int32_t deltaY) {
  return Forward(Callbacks().mouseWheel, x, y, deltaY);
}

bool RuntimeCustomControlPane::ChangeCursor(int32_t x, int32_t y) {
  return HasFlag(kControlSetsCursor) || SubPane::ChangeCursor(x, y);
}

bool RuntimeCustomControlPane::NeedsMouseEvents() {
  return SubPane::NeedsMouseEvents() || Callbacks().mouseEnter || Callbacks().mouseExit || Callbacks().mouseMove;
}

bool RuntimeCustomControlPane::NeedsMouseMoveEvent() { return SubPane::NeedsMouseMoveEvent() || Callbacks().mouseMove; }

// ---- Keys and the focus ----

bool RuntimeCustomControlPane::HandleKeyPress(uint8_t character, uint8_t keyCode, uint16_t modifiers) {
  if (SubPane::HandleKeyPress(character, keyCode, modifiers)) return true;
  return !ExceptionPending() && Forward(Callbacks().keyDown, character, keyCode, modifiers);
}

bool RuntimeCustomControlPane::HandleCmdKeyPress(uint8_t character, uint8_t keyCode, uint16_t modifiers) {
  return HandleKeyPress(character, keyCode, modifiers | kCommandModifier);
}

bool RuntimeCustomControlPane::HandleKeyUp(uint32_t key, uint32_t keyCode, uint16_t modifiers) {
  if (SubPane::HandleKeyUp(key, keyCode, modifiers)) return true;
  return !ExceptionPending() && Forward(Callbacks().keyUp, key, keyCode, modifiers);
}

bool RuntimeCustomControlPane::AcceptFocus() {
  if (!IsTrulyVisible()) return false;
  if (HasFlag(kControlAcceptsFocus)) return true;
  if (!Record() || Record()->version < kPluginVersionFocusCallback) return false;
  SubPaneWatcher self(this);
  return Forward(Callbacks().acceptsFocus) && self && !closing_;
}

// ---- States ----

void RuntimeCustomControlPane::NotifyPluginStateChanged(uint32_t what) {
  PendingExceptionShield shield;
  Forward(Callbacks().stateChanged, what);
}

void RuntimeCustomControlPane::ChangeState(uint32_t what, const std::function<void()>& change) {
  SubPaneWatcher self(this);
  change();
  if (self) NotifyPluginStateChanged(what);
  if (self && what == kControlActivationChanged) InvalidatePane(true);
}

void RuntimeCustomControlPane::Activate() {
  ChangeState(kControlActivationChanged, [&] { SubPane::Activate(); });
}

void RuntimeCustomControlPane::Deactivate() {
  ChangeState(kControlActivationChanged, [&] { SubPane::Deactivate(); });
}

void RuntimeCustomControlPane::EnablePane(bool enable, bool redraw) {
  ChangeState(kControlEnabledChanged, [&] { SubPane::EnablePane(enable, redraw); });
}

void RuntimeCustomControlPane::VisibilityChanged(bool) { NotifyPluginStateChanged(kControlVisibleChanged); }

void RuntimeCustomControlPane::MovePane(const Rect& rect, bool) {
  SetBounds(rect);
  NotifyPluginStateChanged(kControlMoved);
}

bool RuntimeCustomControlPane::HandleAction(int32_t action) {
  if (action == kPluginAction) {
    Forward(Callbacks().action, 0);
    return true;
  }
  SubPaneWatcher self(this);
  if (action == kActivated && HasFlag(kControlHasFocusRing) && AcceptFocus()) {
    SubPane* window = GetSubPaneWindow(this);
    bool hasRival = window && window->HasAnyFocusableExcept(this);
    if (self) needsFocusRing_ = hasRival;
  }
  return !self || SubPane::HandleAction(action);
}

// ---- Drawing ----

bool RuntimeCustomControlPane::UpdateBounds(Rect& rect) {
  rect = WrappedRect(bounds_.left - kUpdateMargin, bounds_.top - kUpdateMargin, bounds_.right + kUpdateMargin,
                     bounds_.bottom + kUpdateMargin);
  return true;
}

bool RuntimeCustomControlPane::OpaqueBounds(Rect& rect) {
  if (!HasFlag(kControlIsOpaque)) return false;
  rect = bounds_;
  return true;
}

bool RuntimeCustomControlPane::HasSpecialBackground() {
  auto draw = Callbacks().specialBackground;
  Forward(draw);
  return draw;
}

ControlRef RuntimeCustomControlPane::getControlHandle() {
  auto ask = Callbacks().controlHandle;
  return ask ? static_cast<ControlRef>(ask(Control())) : nullptr;
}

}  // namespace duzevu
