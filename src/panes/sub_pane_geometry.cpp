// Resizing panes, and what of them is drawn where.

#include <algorithm>

#include "panes/control.h"
#include "panes/sub_pane.h"

namespace duzevu {
namespace {

// Where a control goes when its parent grows by so much.
Rect LockedBounds(const ControlObject& control, const Rect& bounds, int32_t dw, int32_t dh) {
  // With dw 10, a control from 20 to 80 locked on both sides becomes 20 to 90, and one locked only
  // to the right becomes 30 to 90. Without lockRight it stays put, whatever lockLeft says.
  int32_t dx = control.lockRight ? dw : 0, dy = control.lockBottom ? dh : 0;
  return WrappedRect(bounds.left + (control.lockLeft ? 0 : dx), bounds.top + (control.lockTop ? 0 : dy),
                     bounds.right + dx, bounds.bottom + dy);
}

}  // namespace

// Keeps the stored width and height in step with the bounds. lockedBounds_ stays as it was,
// because HonorControlLocking measures the growth from it.
void SubPane::SetBounds(const Rect& bounds) {
  bounds_ = bounds;
  width_ = bounds.Width();
  height_ = bounds.Height();
}

void SubPane::ResizePane(const Rect& rect, bool redraw) {
  SubPaneWatcher self(this);
  MovePane(rect, true);
  // The move may have run a handler that deleted this pane.
  if (self) HonorControlLocking(redraw);
}

void SubPane::HonorControlLocking(bool redraw) {
  // Growing from 100 to 130 wide gives a dw of 30; shrinking gives a negative one.
  int32_t dw = bounds_.Width() - lockedBounds_.Width(), dh = bounds_.Height() - lockedBounds_.Height();
  // Noted first, so that a handler that resizes this pane again does not apply the same growth twice.
  lockedBounds_ = bounds_;
  ForEachChild([&](SubPane* child) {
    ControlObject* control = child->runControl_;
    if (child->Parent() != this || !control || !(control->lockRight || control->lockBottom)) return;
    Rect bounds = LockedBounds(*control, child->bounds_, dw, dh);
    // Written before the resize, so that handlers called from it read the new bounds. The resize
    // then honours the locks of the child's own children.
    control->bounds = bounds;
    child->ResizePane(bounds, redraw);
  });
}

void OffsetPaneTree(SubPane* pane, int64_t dx, int64_t dy) {
  // Sets the bounds directly, since a shift leaves width and height alone. lockedBounds_ may lag
  // behind, as only its size is used.
  pane->bounds_ = OffsetRect(pane->bounds_, dx, dy);
  for (SubPane* child : pane->Children()) OffsetPaneTree(child, dx, dy);
}

void SubPane::EstablishDrawingSurface() {
  // Copied because the delegate may delete this pane, and parent_ with it. A true answer from the
  // delegate ends the climb; otherwise the parent is asked.
  SubPaneWatcher parent = parent_;
  if (!(delegate_ && delegate_->EstablishDrawingSurface()) && parent) parent->EstablishDrawingSurface();
}

void SubPane::ResetDrawingSurface() {
  SubPaneWatcher parent = parent_;
  if (!(delegate_ && delegate_->ResetDrawingSurface()) && parent) parent->ResetDrawingSurface();
}

void SubPane::InvalidatePaneRect(const Rect& rect, bool) {
  Rect adjusted = rect;
  if (delegate_) delegate_->AdjustPaneRect(this, adjusted);
}

void SubPane::InvalidatePaneRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool erase) {
  InvalidatePaneRect(WrappedRect(left, top, right, bottom), erase);
}

bool SubPane::GetVisibleUpdateBounds(Rect& rect) {
  rect = bounds_;
  // The answer can be ignored: when nothing is set, the pane's bounds from the line above stand.
  UpdateBounds(rect);
  for (SubPane* ancestor = Parent(); ancestor; ancestor = ancestor->Parent()) {
    Rect clip;
    ancestor->GetContentClipRect(clip);
    rect = Intersection(rect, clip);
  }
  // Disjoint rectangles may leave odd edges, so any empty result becomes the zero rectangle.
  if (rect.IsEmpty()) rect = {};
  return !rect.IsEmpty();
}

std::optional<Region> SubPane::OpaqueRegion() {
  std::optional<Region> all;
  for (SubPane* child : Children()) {
    std::optional<Region> region = child->OpaqueRegion();
    // Created at the first region found, so that none stays distinct from a region that is empty.
    if (region) (all ? *all : all.emplace()).Add(*region);
  }
  return all;
}

void SubPane::ScrollRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t dh, int32_t dv,
                         Region* uncovered) {
  if (!uncovered) return;
  Rect visible;
  GetVisibleUpdateBounds(visible);
  Rect area = Intersection(WrappedRect(left, top, right, bottom), visible);
  *uncovered = Region(area);
  if (area.IsEmpty()) return;
  // In an area from 0 to 100, a dh of 30 moves the edges to 30 and 100, which leaves 0 to 30
  // uncovered. A dh of 150 puts both at 100, so nothing is subtracted and the whole area is
  // uncovered. The 64-bit sum can't overflow.
  auto across = [&](int64_t x) { return std::clamp<int64_t>(x + dh, area.left, area.right); };
  auto down = [&](int64_t y) { return std::clamp<int64_t>(y + dv, area.top, area.bottom); };
  uncovered->Subtract(WrappedRect(across(area.left), down(area.top), across(area.right), down(area.bottom)));
}

void SubPane::DrawIntoOffscreen(Graphics* graphics, int32_t x, int32_t y) {
  if (!IsTrulyVisible()) return;
  SubPaneWatcher self(this);
  int64_t dx = int64_t{x} - bounds_.left, dy = int64_t{y} - bounds_.top;
  // Descendants hold shared coordinates too, so the whole tree is shifted for the drawing and then
  // back. With a left edge at 40 and x 0, dx is -40.
  OffsetPaneTree(this, dx, dy);
  GetTargetPane()->DrawIntoOffscreen(graphics);
  // Drawing may have deleted the pane, and then there is nothing to shift back.
  if (self) OffsetPaneTree(this, -dx, -dy);
}

}  // namespace duzevu
