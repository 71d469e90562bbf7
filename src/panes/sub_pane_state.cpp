// Showing, enabling and activating panes, and radio groups.

#include "panes/sub_pane.h"

namespace duzevu {

bool SubPane::IsTrulyVisible() { return visible_ && tabPanelVisible_ && (!Parent() || Parent()->IsTrulyVisible()); }

void SubPane::ShowPane(bool show) {
  bool parentIsHidden = Parent() && !Parent()->IsTrulyVisible();
  if (show == visible_) {
    // The pane is already marked as shown, but VisibilityChanged was held back because its parent
    // was hidden. The parent's own ShowPane sets visible_ before it calls its children, so this
    // call finds the parent visible and makes up for it.
    if (!pendingShow_ || parentIsHidden || (Parent() && !(show && tabPanelVisible_))) return;
    pendingShow_ = false;
    return VisibilityChanged(show);
  }

  visible_ = show;
  if (show && parentIsHidden) {
    pendingShow_ = true;
    return;
  }
  // On a tab panel that is not showing, the new visible_ is stored and nothing is reported yet.
  if (!tabPanelVisible_ && panelIndex_ > 0) return;
  if (show) tabPanelVisible_ = true;
  if (!show && !SurvivesLosingFocus()) return;
  if (ForEachChild([&](SubPane* child) { child->ShowPane(show); })) VisibilityChanged(show);
}

void SubPane::SetTabPanelVisible(bool visible) {
  if (!ForEachChild([&](SubPane* child) { child->SetTabPanelVisible(visible); })) return;
  if (tabPanelVisible_ == visible) return;
  if (visible_ && !visible && !SurvivesLosingFocus()) return;
  tabPanelVisible_ = visible;
  if (visible_) VisibilityChanged(visible);
}

void SubPane::EnablePane(bool enable, bool redraw) {
  // A pane cannot be enabled inside a disabled parent. enabled_ is set before the children are
  // visited, so that they pass this test.
  if (enabled_ == enable || (enable && Parent() && !Parent()->enabled_)) return;
  enabled_ = enable;
  bool lives = ForEachChild([&](SubPane* child) {
    if (child->Parent() == this) child->EnablePane(enable, redraw);
  });
  if (!lives) return;
  if (redraw && !noEnableRedraw_) InvalidatePane(true);
  if (!enable) SurvivesLosingFocus();
}

void SubPane::Activate() {
  if (closing_ || std::exchange(active_, true)) return;
  SubPaneWatcher self(this);
  // The pane acts before its children here; Deactivate goes the other way round.
  HandleAction(kActivated);
  if (self) ForEachChild([](SubPane* child) { child->Activate(); });
}

void SubPane::Deactivate() {
  if (closing_ || !std::exchange(active_, false)) return;
  if (ForEachChild([](SubPane* child) { child->Deactivate(); }) && deactivateAction_) HandleAction(kDeactivated);
}

bool SubPane::HandleAction(int32_t action) {
  SubPaneWatcher self(this);
  if (action == kEnable || action == kDisable) EnablePane(action == kEnable, true);
  if (action == kShow || action == kHide) ShowPane(action == kShow);
  if (self) ForEachChild([&](SubPane* child) { child->HandleAction(action); });
  return false;
}

void RadioBehaviour(SubPane* pane) {
  if (!pane->Parent()) return;
  std::vector<SubPaneWatcher> siblings;
  std::optional<Rect> group;
  for (SubPane* sibling : pane->Parent()->Children()) {
    if (sibling == pane || sibling->PanelIndex() != pane->PanelIndex()) continue;
    siblings.emplace_back(sibling);
    const Rect& bounds = sibling->Bounds();
    // The group is the smallest sibling that encloses the pane, such as a box around some buttons.
    // Without one, siblings anywhere in the parent are reset.
    if (InRect(pane->Bounds(), bounds) && (!group || SmallerRect(bounds, *group))) group = bounds;
  }
  // ResetRadio may destroy siblings, so it runs over watchers gathered beforehand.
  for (const SubPaneWatcher& sibling : siblings) {
    PendingExceptionShield shield;
    if (sibling && (!group || InRect(sibling->Bounds(), *group))) sibling->ResetRadio();
  }
}

}  // namespace duzevu
