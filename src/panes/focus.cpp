// The focus, and the tab order in which it moves.

#include "panes/focus.h"

#include <algorithm>

#include "base/errors.h"
#include "panes/control.h"
#include "panes/sub_pane.h"

namespace duzevu {

void SetFocusPane(SubPane* pane) {
  Require(gEnvironmentQueue, "target");
  PumpedEventQueue::Focus& focus = gEnvironmentQueue->focus;
  // Counted even when the pane stays the same. While LostFocus runs, focus.pane is null, so a
  // nested request for no pane returns early below, yet must still cancel this one.
  uint32_t request = ++focus.requestCount;
  if (pane == focus.pane) return;
  focus.hasChanged = true;
  SubPaneWatcher next(pane);
  // The focus is emptied before the call, so the old pane no longer has it while LostFocus runs.
  // That code may delete the next pane or ask for another focus: if this was request 7 and it
  // makes request 8, the later one stands and this one stops.
  if (SubPane* old = std::exchange(focus.pane, nullptr)) old->LostFocus();
  // A pane that closes drops the focus, so one that is closing, or has gone, cannot take it.
  if (!next || next->IsClosing() || focus.requestCount != request) return;
  focus.pane = pane;
  PendingExceptionShield shield;
  pane->GainedFocus();
}

SubPane* GetFocusPane(bool redirect) {
  SubPane* pane = gEnvironmentQueue ? gEnvironmentQueue->focus.pane : nullptr;
  return pane && redirect ? pane->GetFocusTarget() : pane;
}

void ClearFocusDeferred() {
  if (gEnvironmentQueue) gEnvironmentQueue->focus.clearIsDeferred = true;
}

void PostHandleEvents() {
  if (SubPane* pane = GetFocusPane()) pane->FocusIdle();
}

bool SubPane::HasFocus() const { return GetFocusPane() == this; }

// After false the pane is gone, and the caller must not touch it.
bool SubPane::SurvivesLosingFocus() {
  if (!HasFocus()) return true;
  SubPaneWatcher self(this);
  InvalidateFocus();
  return self.IsAlive();
}

int32_t SubPane::GetMacFocusPart(int16_t& part) const {
  part = HasFocus() ? kWholePane : kNoPart;
  return 0;
}

int32_t SubPane::SetMacFocusPart(int16_t part, int16_t& newPart) {
  if (!AcceptFocus() || IsWindow()) return kEventNotHandled;
  if (part < kPreviousPart) return 0;
  // Parts below kNoPart toggle: a pane without the focus takes it, and one that has it gives it
  // up. A part above kNoPart takes it, and kNoPart itself gives it up.
  bool takesFocus = part < kNoPart ? !HasFocus() : part > kNoPart;
  newPart = takesFocus ? kWholePane : kNoPart;
  if (takesFocus) {
    SetFocusPane(this);
  } else if (HasFocus() || GetFocusPane(true) == this) {
    InvalidateFocus();
  }
  return 0;
}

// Searches depth first and never offers this pane itself. A child that is no tab stop is still
// searched for one inside it.
SubPane* SubPane::GetFocusableChild(bool backward) {
  SubPaneWatcher found;
  AnyChild(backward ? kLastToFirst : kFirstToLast, [&](const SubPaneWatcher& child) {
    if (child->GetOwner() == this) return false;
    bool accepts = child->AcceptFocus();
    // AcceptFocus may have destroyed the child, so the watcher is tested again.
    if (child) found = accepts && child->IsTabStop() ? child : SubPaneWatcher(child->GetFocusableChild(backward));
    return found.IsAlive();
  });
  return found.get();
}

bool SubPane::HasAnyFocusableExcept(SubPane* pane) {
  SubPaneWatcher self(this);
  if (this != pane && AcceptFocus()) return true;
  // AcceptFocus may have destroyed this pane too. The excepted pane's children still count.
  return self &&
         AnyChild(kFirstToLast, [&](const SubPaneWatcher& child) { return child->HasAnyFocusableExcept(pane); });
}

int32_t SubPane::GetTabOrderIndex() { return runControl_ ? runControl_->tabIndex : kNoTabIndex; }

// Moves the pane before the first sibling whose index is not lower: among 0, 1 and 3, index 2 goes
// before 3. Siblings without an index are passed over, and if none qualifies the pane goes last.
// Only the order of children changes, not the control's tabIndex.
void SubPane::SetTabOrderIndex(uint32_t index) {
  SubPane* container = Parent();
  if (!container) return;
  Verify(container->EraseChild(this), "found");
  auto place = std::ranges::find_if(container->children_, [&](const SubPaneWatcher& sibling) {
    if (!sibling || sibling->GetOwner() == container) return false;
    int32_t theirs = sibling->GetTabOrderIndex();
    return theirs != kNoTabIndex && static_cast<uint32_t>(theirs) >= index;
  });
  container->children_.emplace(place, this);
}

}  // namespace duzevu

using namespace duzevu;

void formSetFocus(ControlObject* control) {
  if (PaneOf(control)) SetFocusPane(control->pane);
}

void clearFocus() { InvalidateFocus(); }

void RuntimeSetFocus(ControlObject* control) {
  if (PaneOf(control)) control->pane->SetFocus();
}
