// A pane's place in its tree, and how long it lives.

#include "panes/sub_pane.h"

#include <algorithm>

#include "base/errors.h"
#include "panes/control.h"
#include "panes/focus.h"

namespace duzevu {

SubPane::SubPane(SubPane* parent, int32_t panelIndex, const Rect& bounds)
    : Pane(bounds), parent_(parent), panelIndex_(panelIndex) {
  if (!parent) return;
  // The derived part of this pane does not exist yet, so an override of AddChild must treat it as
  // a plain SubPane.
  parent->AddChild(this);
  tabPanelVisible_ = parent->tabPanelVisible_;
}

SubPane::~SubPane() {
  // Comes first, so that whatever runs below finds null in the watchers instead of a
  // half-destroyed pane.
  MarkSubPaneDeleted();
  if (HasFocus()) InvalidateFocus();
  Verify(!HasFocus(), "this != GetFocusPane()");
  Verify(this != currentPane, "this != currentPane");
  Verify(lockCount_ <= 0, "mLockCount <= 0");
  // The control may name another pane by now, and that link must stay.
  if (PaneOf(runControl_) == this) runControl_->pane = nullptr;
  if (gEnvironmentQueue) gEnvironmentQueue->RemoveMessagesFor(this);
}

void SubPane::SetRunControl(ControlObject* control) {
  Verify(!runControl_, "mRunControl == nil");
  runControl_ = control;
}

// ---- The tree ----

std::vector<SubPane*> SubPane::Children() const {
  // These are bare pointers, good only until a handler runs. Walks that call handlers use
  // Snapshot, whose watchers notice a deletion.
  std::vector<SubPane*> children;
  for (const SubPaneWatcher& child : children_) {
    if (child) children.push_back(child.get());
  }
  return children;
}

std::vector<SubPaneWatcher> SubPane::Snapshot(Order order) const {
  return order == kFirstToLast ? children_ : std::vector(children_.rbegin(), children_.rend());
}

bool SubPane::AnyChild(Order order, const std::function<bool(const SubPaneWatcher&)>& test) {
  SubPaneWatcher self(this);
  for (const SubPaneWatcher& child : Snapshot(order)) {
    // Tested before each child, since the last test may have deleted this pane or raised.
    if (!self || ExceptionPending()) break;
    if (child && !child->closing_ && test(child)) return true;
  }
  return false;
}

bool SubPane::ForEachChild(const std::function<void(SubPane*)>& visit, Order order) {
  SubPaneWatcher self(this);
  for (const SubPaneWatcher& child : Snapshot(order)) {
    PendingExceptionShield shield;
    if (self && child && !child->closing_) visit(child.get());
  }
  return self.IsAlive();
}

bool SubPane::IsOnTabPanel() { return Parent() && (Parent()->IsTabPanel() || Parent()->IsOnTabPanel()); }

// Does not take the pane out of an earlier parent or look for a duplicate; ReassignParent does the
// removal first.
bool SubPane::AddChild(SubPane* pane) {
  children_.emplace_back(pane);
  pane->parent_ = SubPaneWatcher(this);
  return true;
}

bool SubPane::EraseChild(const SubPane* pane) {
  // A deleted pane's entry reads null and can't be found by its pointer, so a pane has to be
  // erased while it lives.
  auto entry = std::ranges::find(children_, pane, &SubPaneWatcher::get);
  if (entry == children_.end()) return false;
  children_.erase(entry);
  return true;
}

void SubPane::ReassignParent(SubPane* newParent) {
  if (!Verify(newParent, "newParent")) return;
  // Starts at the new parent itself, so making a pane its own parent is refused too.
  for (SubPane* ancestor = newParent; ancestor; ancestor = ancestor->Parent()) {
    if (ancestor == this) return;
  }
  // Given its present parent, the pane still leaves and returns, and so becomes the last in tab
  // order.
  if (Parent()) Parent()->RemoveChild(this);
  newParent->AddChild(this);
}

void SubPane::OrphanChildren() {
  if (!Parent()) return;
  for (SubPane* child : Children()) {
    if (child == GetTargetPane()) continue;
    child->ReassignParent(Parent());
    // Usually ReassignParent has erased the entry already. This catches a child that names another
    // parent, or an override of RemoveChild that keeps it.
    EraseChild(child);
  }
}

bool SubPane::Contains(const SubPane* pane, bool deep) {
  return std::ranges::any_of(Children(),
                             [&](SubPane* child) { return child == pane || (deep && child->Contains(pane, true)); });
}

bool SubPane::CanContain(const SubPane* pane, bool checkVisible, bool samePanel) {
  if (bounds_.IsEmpty() || (checkVisible && !visible_)) return false;
  return (!samePanel || panelIndex_ == pane->panelIndex_) && InRect(pane->bounds_, bounds_);
}

bool SubPane::IterateChildren(const std::function<bool(SubPane*)>& visit) {
  if (Children().empty()) return visit(this);
  // The answers are inverted: a child's false passes the test, which stops AnyChild and makes this
  // false. A raise or the death of this pane also ends the walk, but the answer is then true.
  return !AnyChild(kFirstToLast, [&](const SubPaneWatcher& child) { return !child->IterateChildren(visit); });
}

void SubPane::markDefaultPane(SubPane* pane) {
  ForEachChild([&](SubPane* child) { child->markDefaultPane(pane); });
}

SubPane* SubPane::FirstUsable(SubPane* (SubPane::*ask)()) {
  for (SubPane* child : Children()) {
    // The offer may lie deeper than the child. If it is hidden or disabled, the next child is
    // asked; without children the answer is null, so a real offer has to come from an override.
    SubPane* offer = (child->*ask)();
    if (offer && offer->IsTrulyVisible() && offer->enabled_) return offer;
  }
  return nullptr;
}

SubPane* GetSubPaneWindow(SubPane* pane) {
  if (!pane) return nullptr;
  while (SubPane* parent = pane->GetParent()) pane = parent;
  return pane->IsWindow() ? pane : nullptr;
}

// ---- Lifetime ----

void SubPane::Close() {
  // Tests hasClosed_ because a subclass may have set closing_ beforehand, and the work below must
  // still be done once.
  if (std::exchange(hasClosed_, true)) return;
  // Set before any outsider is told, so that Protect refuses and the child walks pass over this
  // pane while handlers run.
  closing_ = true;
  NoteImpendingDeath();
  if (GetCaptureMouse() == this) ReleaseMouse();
  if (HasFocus()) InvalidateFocus();
  if (currentPane == this) AboutToYield();
  PendingExceptionShield shield;
  if (delegate_) delegate_->PaneClosing(this);
  // Gives up the tree's own lock. Unprotected, the count goes from 0 to -1 and the pane is deleted
  // here; under one Protect it goes from 1 to 0, and the matching unprotect deletes it.
  Unlock();
}

bool SubPane::Unlock() {
  --lockCount_;
  // While the children close, their handlers may lock and unlock this pane again.
  if (isDying_) return false;
  isDying_ = lockCount_ < 0;
  // The handlers of those that close may give the pane new children, which must not outlive it.
  while (isDying_ &&
         std::ranges::any_of(children_, [](const SubPaneWatcher& child) { return child && !child->closing_; })) {
    // A child that is still locked survives its Close but is marked closing and leaves the tree,
    // so it does not keep this loop going.
    ForEachChild([](SubPane* child) { child->Close(); }, kLastToFirst);
  }
  // A closed pane that is still locked leaves its parent here too, long before its deletion.
  if ((isDying_ || closing_) && Parent()) Parent()->RemoveChild(this);
  if (!isDying_) return false;
  delete this;
  return true;
}

bool SubPane::Protect() {
  if (closing_) return false;
  std::vector<SubPaneWatcher>& locked = protections_.emplace_back();
  // Ancestors are locked as well, because closing one of them would close this pane along with it.
  for (SubPane* pane = this; pane; pane = pane->Parent()) {
    pane->Lock();
    locked.emplace_back(pane);
  }
  return true;
}

bool SubPane::UnprotectCausesDeath() {
  bool died = closing_;
  if (!Verify(!protections_.empty(), "protected")) return died;
  // Moved to a local, since an Unlock below may delete this pane and its members. From there on
  // nothing of the pane is touched.
  std::vector<SubPaneWatcher> locked = std::move(protections_.back());
  protections_.pop_back();
  // The |= always evaluates its right side, so the remaining panes are unlocked even after one has
  // died. An ancestor's death counts as well.
  for (const SubPaneWatcher& pane : locked) died |= !pane || pane->Unlock();
  return died;
}

}  // namespace duzevu
