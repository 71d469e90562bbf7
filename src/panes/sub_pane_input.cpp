// How the mouse and the keys pass through a tree of panes, and on to its controls.

#include <bit>

#include "loop/carbon_event.h"
#include "panes/control.h"
#include "panes/sub_pane.h"
#include "text/encodings.h"

namespace duzevu {
namespace {

constexpr uint32_t kLastASCII = 0x7F, kReplacement = 0xFFFD;
constexpr uint32_t kHigh = 0xD800, kLow = 0xDC00, kSpan = 0x400, kFirstPaired = 0x10000;

// Takes one code point off units that are not empty. Half a surrogate pair is no character, and gives U+FFFD.
uint32_t TakeCodePoint(std::u16string_view& units) {
  uint32_t first = units.front();
  units.remove_prefix(1);
  if (first < kHigh || first >= kLow + kSpan) return first;
  // U+FFFD comes from a low half in front, from a high half at the end, and from a high half
  // before some other unit, which then stays for the next call. The unsigned subtraction wraps
  // round for units below kLow, so one comparison tests both ends of the range.
  if (first >= kLow || units.empty() || units.front() - kLow >= kSpan) return kReplacement;
  uint32_t second = units.front();
  units.remove_prefix(1);
  // The units D83D DE00 give 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
  return kFirstPaired + (first - kHigh) * kSpan + (second - kLow);
}

// A key as UTF-8 text. What is no character, half a surrogate pair or a number beyond Unicode, is U+FFFD.
string KeyText(uint32_t key) { return UnicodeChar(key, kEncodingUTF8); }

// Also notes the modifiers in gLastModifiers. What the event lacks counts as 0.
uint32_t ReadKeyCode(const TCarbonEvent& textInput) {
  EventRef source = nullptr;
  uint32_t modifiers = 0, keyCode = 0;
  textInput.GetParameter(kKeyboardEventParameter, source);
  if (source) {
    TCarbonEvent keyboard(source);
    keyboard.GetParameter(kModifiersParameter, modifiers);
    keyboard.GetParameter(kKeyCodeParameter, keyCode);
  }
  gLastModifiers = modifiers;
  return keyCode;
}

int32_t ReadText(const TCarbonEvent& textInput, std::u16string& text) {
  size_t size = 0;
  if (int32_t status = textInput.GetParameterSize(kTextParameter, size)) return status;
  text.resize(size / sizeof(char16_t));
  return textInput.GetParameter(kTextParameter, kUnicodeTextType, text.size() * sizeof(char16_t), text.data());
}

}  // namespace

// ---- The mouse ----

std::optional<Rect> SubPane::HitRect(int64_t x, int64_t y) {
  // AdjustPaneRect may destroy the pane, so self is tested before a member is read again. The
  // delegate is handed a copy of bounds_.
  SubPaneWatcher self(this);
  Rect rect = bounds_;
  if (delegate_) delegate_->AdjustPaneRect(this, rect);
  return self && IsTrulyVisible() && rect.Contains(x, y) ? std::optional(rect) : std::nullopt;
}

// Children that the mouse has left hear of it in a first pass, before a second one reports entries
// and moves. A move from one child to its neighbour thus gives the exit first, whatever their
// order.
void SubPane::HandleMouseMove(int32_t localX, int32_t localY) {
  // Goes from the pane's own coordinates to those of bounds_ and the children's bounds: localX 5
  // in a pane whose left is 10 is x 15. The sum is taken in 64 bits, where it cannot overflow.
  int64_t x = int64_t{localX} + bounds_.left, y = int64_t{localY} + bounds_.top;
  SubPaneWatcher self(this);
  AnyChild(kFirstToLast, [&](const SubPaneWatcher& child) {
    // HitRect can destroy the child, hence the test after it. The flag is cleared before the call,
    // so a nested mouse move does not report the same exit again.
    if (!child->HitRect(x, y) && child && std::exchange(child->mouseInside_, false)) child->HandleMouseExit();
    return false;
  });
  if (!self) return;
  AnyChild(kFirstToLast, [&](const SubPaneWatcher& child) {
    std::optional<Rect> rect = child->HitRect(x, y);
    if (!rect) return false;
    if (!std::exchange(child->mouseInside_, true)) child->HandleMouseEnter();
    // HandleMouseEnter may have destroyed the child or raised an exception, and either one holds
    // the move back. The position is relative to the rectangle as the delegate adjusted it.
    if (child && !ExceptionPending()) child->HandleMouseMove(x - rect->left, y - rect->top);
    return false;
  });
}

bool SubPane::HandleClick(int32_t x, int32_t y, int32_t modifiers) {
  SubPane* target = GetTargetPane();
  // GetTargetPane may answer with this pane itself, and calling on would then never end.
  return target != this && target->HandleClick(x, y, modifiers);
}

bool SubPane::HandleMouseWheel(int32_t x, int32_t y, int32_t deltaX, int32_t deltaY) {
  SubPane* target = GetTargetPane();
  return target != this && target->HandleMouseWheel(x, y, deltaX, deltaY);
}

// Asks from the last child to the first, the reverse of HandleMouseMove, and so prefers the later
// of two that overlap. A child destroyed by its delegate or by handle counts as a yes.
bool SubPane::AnyChildAt(int32_t x, int32_t y, const std::function<bool(SubPane*)>& handle) {
  return AnyChild(kLastToFirst,
                  [&](const SubPaneWatcher& child) { return (child->HitRect(x, y) && handle(child.get())) || !child; });
}

bool SubPane::HandleCMMClick(int32_t x, int32_t y, int32_t modifiers) {
  return AnyChildAt(x, y, [&](SubPane* child) { return child->HandleCMMClick(x, y, modifiers); });
}

bool SubPane::ChangeCursor(int32_t x, int32_t y) {
  return AnyChildAt(x, y, [&](SubPane* child) { return child->ChangeCursor(x, y); });
}

bool SubPane::DispatchToControl(const std::function<void()>& own, const std::function<bool(ControlObject*)>& raise) {
  if (!runControl_ || !Protect()) return false;
  own();
  // The pane's own handler has run by now, and an exception it left pending keeps the event from
  // the control.
  bool handled = !ExceptionPending() && raise(runControl_);
  // UnprotectCausesDeath stands first so that it runs even when handled is true, as the
  // counterpart of Protect. A pane that dies of it counts as having handled the event.
  return UnprotectCausesDeath() || handled;
}

bool SubPane::HandleEventMouseEnter() {
  return DispatchToControl([&] { HandleMouseEnter(); }, controlHandleMouseEnter);
}

bool SubPane::HandleEventMouseExited() {
  return DispatchToControl([&] { HandleMouseExit(); }, controlHandleMouseExit);
}

bool SubPane::HandleEventMouseMoved(int32_t x, int32_t y) {
  return DispatchToControl([&] { HandleMouseMove(x, y); },
                           [&](ControlObject* control) { return controlHandleMouseMoved(control, x, y); });
}

bool SubPane::HandleEventMouseWheel(int32_t x, int32_t y, int32_t deltaX, int32_t deltaY) {
  if (!Protect()) return false;
  // Unlike in DispatchToControl, the control gets its turn only if the pane did not use the wheel
  // itself and is not closing.
  bool isLeftToControl = !HandleMouseWheel(x, y, deltaX, deltaY) && !closing_ && !ExceptionPending();
  bool handled = isLeftToControl && controlHandleMouseWheel(runControl_, x, y, deltaX, deltaY);
  return UnprotectCausesDeath() || handled;
}

bool SubPane::NeedsMouseEvents() { return HandlesMouseMove(runControl_) || HandlesMouseEnterOrExit(runControl_); }

bool SubPane::NeedsMouseMoveEvent() { return HandlesMouseMove(runControl_); }

void SubPane::setMouseCursor(void* cursor) {
  mouseCursor_ = cursor;
  UpdateMouseCursor();
}

Point SubPane::ToLocal(Point global) {
  return {static_cast<int16_t>(global.v - gMouse.portOrigin.v), static_cast<int16_t>(global.h - gMouse.portOrigin.h)};
}

Point SubPane::ToGlobal(Point local) {
  return {static_cast<int16_t>(local.v + gMouse.portOrigin.v), static_cast<int16_t>(local.h + gMouse.portOrigin.h)};
}

// Both coordinates are compared at once as 32 bits, so one step in either direction with the
// button down is already a drag.
bool SubPane::IsDragDetected() { return gMouse.isDown && std::bit_cast<uint32_t>(gMouse.position) != mainevent.where; }

// ---- Keys and menus ----

bool SubPane::OfferKey(bool (PaneDelegate::*handler)(const string&), const string& key) {
  if (!delegate_) return false;
  SubPaneWatcher self(this);
  // A handler that destroyed the pane or set it closing counts as having taken the key. self must
  // be tested before closing_, which is gone with the pane.
  return (delegate_->*handler)(key) || !self || closing_;
}

bool SubPane::HandleKeyPress(uint8_t character, uint8_t, uint16_t) {
  auto byte = static_cast<char>(character);
  return OfferKey(&PaneDelegate::KeyDown, string({&byte, 1}, GetKeyboardEncoding()));
}

bool SubPane::HandleKeyUp(uint32_t key, uint32_t, uint16_t) { return OfferKey(&PaneDelegate::KeyUp, KeyText(key)); }

bool SubPane::HandleUnicodeInput(uint32_t key, uint32_t keyCode, uint16_t modifiers) {
  if (key <= kLastASCII) return HandleKeyPress(key, keyCode, modifiers);
  return OfferKey(&PaneDelegate::KeyDown, KeyText(key));
}

int32_t SubPane::HandleUnicodeEvent(EventRef event) {
  TCarbonEvent textInput(event);
  uint32_t keyCode = ReadKeyCode(textInput);
  uint16_t modifiers = gLastModifiers;
  std::u16string text;
  if (int32_t status = ReadText(textInput, text)) return status;

  bool handled = false;
  for (std::u16string_view rest = text; !rest.empty() && !ExceptionPending();) {
    if (!Protect()) return kEventNotHandled;
    // The |= does not skip its right side, so later characters are still offered after one was
    // handled. Each character has its own Protect and UnprotectCausesDeath, since a handler may
    // end the pane.
    handled |= HandleUnicodeInput(TakeCodePoint(rest), keyCode, modifiers);
    if (UnprotectCausesDeath()) return 0;
  }
  return handled ? 0 : kEventNotHandled;
}

bool SubPane::HandleCmdKeyPress(uint8_t character, uint8_t keyCode, uint16_t modifiers) {
  return Parent() && Parent()->HandleCmdKeyPress(character, keyCode, modifiers);
}

void SubPane::EnableMenuOptions() {
  if (Parent()) Parent()->EnableMenuOptions();
}

bool SubPane::HandleMenuCommand(int32_t command) { return Parent() && Parent()->HandleMenuCommand(command); }

bool SubPane::HandleRuntimeMenuCommand(RuntimeObject* item) {
  return Parent() && Parent()->HandleRuntimeMenuCommand(item);
}

}  // namespace duzevu
