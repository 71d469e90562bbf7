// The pane that hosts a control: a node in a tree whose panes share one coordinate space.
//
// A pane is made with `new` and ended with Close, and any handler may close any pane. So code that calls a handler
// either protects the pane, which puts its deletion off, or watches it and stops when it is gone.

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/exceptions/raise.h"
#include "loop/windowless.h"
#include "panes/pane.h"
#include "platform/desktop/platform_event.h"

namespace duzevu {

struct ControlObject;

// A pointer to a pane that reads null once the pane is deleted.
class SubPaneWatcher {
 public:
  SubPaneWatcher() = default;
  explicit SubPaneWatcher(SubPane* pane);

  SubPane* get() const { return cell_ ? *cell_ : nullptr; }
  SubPane* operator->() const { return get(); }
  bool IsAlive() const { return get(); }
  explicit operator bool() const { return get(); }

 private:
  std::shared_ptr<SubPane*> cell_;
};

class SubPane : public Pane {
 public:
  enum Action : int32_t {
    kEnable = 5,
    kDisable = 6,
    kShow = 7,
    kHide = 8,
    kActivated = 1000,
    kDeactivated = 1001,
    kPluginAction = 2000,
  };
  enum FocusPart : int16_t { kPreviousPart = -2, kNextPart = -1, kNoPart = 0, kWholePane = 1 };
  static constexpr int32_t kNoTabIndex = -1;

  // Becomes the last child of the parent, if any. A panel index above 0 ties the pane to its tab panel's visibility.
  SubPane(SubPane* parent, int32_t panelIndex, const Rect& bounds);
  ~SubPane() override;

  bool isSubPane() const override { return true; }
  virtual void FinishConstruction() {}

  // The control that the pane shows, not counted. A second is reported, and replaces the first.
  void SetRunControl(ControlObject* control);
  ControlObject* RunControl() const { return runControl_; }
  void ForgetRunControl() { runControl_ = nullptr; }

  // ---- The tree (sub_pane.cpp) ----

  SubPane* Parent() const { return parent_.get(); }
  // In tab order.
  std::vector<SubPane*> Children() const;
  // A pane can be made of several: each part names the whole as its owner, and the whole hands work to its target.
  virtual SubPane* GetOwner() { return this; }
  virtual SubPane* GetTargetPane() { return this; }
  virtual SubPane* GetParent() { return GetOwner()->Parent(); }
  virtual bool IsWindow() { return false; }
  virtual bool IsTabPanel() { return false; }
  virtual bool IsOnTabPanel();

  virtual bool AddChild(SubPane* pane);
  // The child still names this pane as its parent.
  virtual void RemoveChild(SubPane* pane) { EraseChild(pane); }
  // Does nothing when that would make the pane its own ancestor.
  virtual void ReassignParent(SubPane* newParent);
  // Hands every child but the target pane to the parent, if there is one.
  virtual void OrphanChildren();
  virtual bool Contains(const SubPane* pane, bool deep);
  // Whether the pane's bounds lie within this one's.
  virtual bool CanContain(const SubPane* pane, bool checkVisible, bool samePanel);
  // Visits the leaves, and answers false as soon as a visit does.
  virtual bool IterateChildren(const std::function<bool(SubPane*)>& visit);

  virtual void markDefaultPane(SubPane* pane);
  // The first that a child offers and that is truly visible and enabled.
  virtual SubPane* getDefaultPane() { return FirstUsable(&SubPane::getDefaultPane); }
  virtual SubPane* getCancelPane() { return FirstUsable(&SubPane::getCancelPane); }

  // ---- Lifetime (sub_pane.cpp) ----

  // Leaves the parent at once. The pane and its children are deleted now, or when the last lock goes.
  virtual void Close();
  bool IsClosing() const { return closing_; }
  virtual void Lock() { ++lockCount_; }
  // Returns whether that deleted the pane.
  virtual bool Unlock();
  // Locks the pane and its ancestors; false, without any lock, when the pane is closing.
  virtual bool Protect();
  // Undoes a Protect. After a true answer the pane may be gone.
  virtual bool UnprotectCausesDeath();

  // ---- States (sub_pane_state.cpp). Each change reaches the whole subtree. ----

  int32_t PanelIndex() const { return panelIndex_; }
  bool IsVisible() const { return visible_; }
  bool IsTabPanelVisible() const { return tabPanelVisible_; }
  bool IsEnabled() const { return enabled_; }
  bool IsActive() const { return active_; }
  virtual bool IsTrulyVisible();

  // Under a hidden parent, showing takes effect at a later ShowPane(true).
  virtual void ShowPane(bool show);
  virtual void SetTabPanelVisible(bool visible);
  // A child of a disabled pane cannot be enabled.
  virtual void EnablePane(bool enable, bool redraw);
  // Since both these and HandleAction go down the tree, a pane hears the action once for each level above it too.
  virtual void Activate();
  virtual void Deactivate();
  virtual bool HandleAction(int32_t action);
  virtual void VisibilityChanged(bool /*visible*/) {}
  virtual void ResetRadio() {}

  // ---- Geometry and drawing (sub_pane_geometry.cpp) ----

  // A subclass that can move calls SetBounds here.
  virtual void MovePane(const Rect&, bool /*redraw*/) {}
  virtual void ResizePane(const Rect& rect, bool redraw);
  // Moves and stretches the children whose controls are locked to the right or the bottom edge.
  void HonorControlLocking(bool redraw);

  void EstablishDrawingSurface() override;
  void ResetDrawingSurface() override;
  void ValidatePane() override { ValidatePaneRect(bounds_); }
  virtual void InvalidatePane(bool /*erase*/) {}
  virtual void InvalidatePaneRect(const Rect& rect, bool erase);
  void InvalidatePaneRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool erase);
  // These two answer whether they set the rectangle: to all that the pane draws on, and to what it covers wholly.
  virtual bool UpdateBounds(Rect&) { return false; }
  virtual bool OpaqueBounds(Rect&) { return false; }
  virtual void GetContentClipRect(Rect& rect) { rect = bounds_; }
  // The update bounds as far as the ancestors show them; false when that is nothing.
  virtual bool GetVisibleUpdateBounds(Rect& rect);
  // The union of the children's; none when none has one.
  virtual std::optional<Region> OpaqueRegion();
  // There are no pixels to move, so this only tells what the scrolling uncovers.
  virtual void ScrollRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t dh, int32_t dv,
                          Region* uncovered);
  virtual void DrawIntoOffscreen(Graphics*) {}
  // Draws the pane as if its corner lay at the point.
  virtual void DrawIntoOffscreen(Graphics* graphics, int32_t x, int32_t y);

  // ---- The mouse (sub_pane_input.cpp) ----

  // Tells the children of exits, then of enters and moves. The point is relative to the pane's corner; all other points
  // lie in the shared space.
  void HandleMouseMove(int32_t x, int32_t y) override;
  // These two go to the target pane.
  bool HandleClick(int32_t x, int32_t y, int32_t modifiers) override;
  virtual bool HandleMouseWheel(int32_t x, int32_t y, int32_t deltaX, int32_t deltaY);
  // These two go to the children under the point, topmost first.
  bool HandleCMMClick(int32_t x, int32_t y, int32_t modifiers) override;
  virtual bool ChangeCursor(int32_t x, int32_t y);

  // The pane's own operation and then the control's event, under protection. A pane's death counts as handled.
  virtual bool HandleEventMouseEnter();
  virtual bool HandleEventMouseExited();
  virtual bool HandleEventMouseMoved(int32_t x, int32_t y);
  // When the pane handles the wheel itself, the control hears nothing and the answer is false.
  virtual bool HandleEventMouseWheel(int32_t x, int32_t y, int32_t deltaX, int32_t deltaY);
  virtual bool NeedsMouseEvents();
  virtual bool NeedsMouseMoveEvent();
  virtual bool MouseDownFallsThrough() { return true; }

  void setMouseCursor(void* cursor);
  static Point GetMouse() { return ToLocal(gMouse.position); }
  static bool StillDown() { return gMouse.isDown; }
  static Point ToLocal(Point global);
  static Point ToGlobal(Point local);
  // Whether the mouse, still down, has left the place of the last event.
  virtual bool IsDragDetected();

  // ---- Keys and menus (sub_pane_input.cpp) ----

  // These go to the delegate, and count as handled when the pane closes.
  virtual bool HandleKeyPress(uint8_t character, uint8_t keyCode, uint16_t modifiers);
  virtual bool HandleKeyUp(uint32_t key, uint32_t keyCode, uint16_t modifiers);
  virtual bool HandleUnicodeInput(uint32_t key, uint32_t keyCode, uint16_t modifiers);
  // Types the text of a text-input event. Returns 0 when any of it was handled, else a status.
  virtual int32_t HandleUnicodeEvent(EventRef event);

  // These go to the parent.
  virtual bool HandleCmdKeyPress(uint8_t character, uint8_t keyCode, uint16_t modifiers);
  virtual void EnableMenuOptions();
  virtual bool HandleMenuCommand(int32_t command);
  virtual bool HandleRuntimeMenuCommand(RuntimeObject* item);

  // The desktop's services ask the focus pane.
  virtual void GetCopyTypes(std::vector<uint32_t>&) {}
  virtual void GetPasteTypes(std::vector<uint32_t>&) {}
  virtual int32_t ServiceCopy(void* /*scrap*/) { return kEventNotHandled; }
  virtual int32_t ServicePaste(void* /*scrap*/) { return kEventNotHandled; }

  // ---- Focus and tab order (focus.cpp) ----

  bool HasFocus() const;
  virtual bool AcceptFocus() { return false; }
  virtual void GainedFocus() {}
  virtual void LostFocus() {}
  virtual void FocusIdle() {}
  virtual void TabbedInto() {}
  virtual SubPane* GetFocusTarget() { return this; }
  virtual SubPane* overrideFocusPane() { return nullptr; }
  // The desktop's focus protocol; both return a status. The next and the previous part toggle the focus.
  int32_t GetMacFocusPart(int16_t& part) const;
  int32_t SetMacFocusPart(int16_t part, int16_t& newPart);

  // The first or the last descendant that accepts focus and is a tab stop.
  virtual SubPane* GetFocusableChild(bool backward);
  virtual bool HasAnyFocusableExcept(SubPane* pane);
  virtual int32_t GetTabOrderIndex();
  // Moves the pane before the first sibling whose index is not lower.
  virtual void SetTabOrderIndex(uint32_t index);
  virtual void SetTabStop(bool value) { tabStop_ = value; }
  virtual bool IsTabStop() { return tabStop_; }

  // ---- Drag and drop (sub_pane_drops.cpp) ----

  // A flavour's four characters, and a filter of file types. Both lists ignore case.
  virtual void acceptTypeDrop(const string& type);
  virtual void acceptFileDrop(const string& type);
  bool SupportsDropType(const string& type) const;
  // The innermost pane at the point that takes something of the current drag.
  virtual SubPane* FindDropRecipient(int32_t x, int32_t y, RuntimeObject* item);

  // These go to the delegate, whose DragOver answers true to refuse.
  virtual bool HandleDragEnter(RuntimeObject* item);
  virtual bool HandleDragOver(int32_t x, int32_t y, RuntimeObject* item);
  virtual void HandleDragLeave(RuntimeObject* item);
  virtual void DropObject(int32_t x, int32_t y);

  virtual void DraggingDropObject(int32_t /*x*/, int32_t /*y*/) {}
  virtual void ShowDragHilite() {}
  virtual void HideDragHilite() {}
  virtual RuntimeObject* GetDroppedData() { return nullptr; }
  virtual bool LowLevelTrackingHandler(int32_t /*x*/, int32_t /*y*/, int16_t& /*part*/) { return false; }
  virtual bool LowLevelReceiveHandler(int32_t /*x*/, int32_t /*y*/, int16_t& /*part*/) { return false; }

  // ---- What a window would ask of the pane, or the pane of its window ----

  void SetFocus() {}
  void Refresh() {}
  void TriggerRefresh() {}
  bool HasAnyHelp() const { return false; }
  virtual void SetHelpTag(const string&) {}
  virtual void HIViewizeIfNeeded() {}
  virtual ControlRef getControlHandle() { return nullptr; }
  virtual void OnSize() {}
  virtual void Repaint() {}
  virtual void RedrawWithContent(Graphics*, bool) {}
  virtual void RedrawFromCarbonEvent() {}
  virtual void FlushPort() {}
  virtual bool GetBaseline(int32_t&) { return false; }
  virtual void SetTabPanelIndex(int32_t) {}
  virtual SubPane* ResortingPanes() { return this; }
  virtual SubPane* triggerPane() { return nullptr; }
  virtual bool GetExtraFlag() { return extraFlag_; }
  virtual void SetExtraFlag(bool value) { extraFlag_ = value; }
  virtual bool ReservedQueryB() { return true; }
  virtual bool ReservedQueryC() { return false; }

 protected:
  void SetBounds(const Rect& bounds);

  bool closing_ = false;
  bool deactivateAction_ = true;  // Deactivate sends kDeactivated
  bool noEnableRedraw_ = false;

 private:
  friend class SubPaneWatcher;
  friend void OffsetPaneTree(SubPane* pane, int64_t dx, int64_t dy);
  enum Order { kFirstToLast, kLastToFirst };

  // The two walks that may call handlers. They go over the children as they were at the start, skip those that have
  // closed since, and end when this pane is deleted.
  // Answers whether a test passed. A raise ends this walk.
  bool AnyChild(Order order, const std::function<bool(const SubPaneWatcher&)>& test);
  // Answers whether this pane still lives. This walk goes on after a raise, so that no change is left half done.
  bool ForEachChild(const std::function<void(SubPane*)>& visit, Order order = kFirstToLast);
  std::vector<SubPaneWatcher> Snapshot(Order order) const;

  bool EraseChild(const SubPane* pane);
  SubPane* FirstUsable(SubPane* (SubPane::*ask)());
  void MarkSubPaneDeleted() { *self_ = nullptr; }
  // Drops the focus if the pane has it.
  bool SurvivesLosingFocus();
  // Where the pane takes the mouse, when the point lies there; none also when the delegate closed the pane.
  std::optional<Rect> HitRect(int64_t x, int64_t y);
  bool AnyChildAt(int32_t x, int32_t y, const std::function<bool(SubPane*)>& handle);
  bool DispatchToControl(const std::function<void()>& own, const std::function<bool(ControlObject*)>& raise);
  bool OfferKey(bool (PaneDelegate::*handler)(const string&), const string& key);
  bool TakesCurrentDrag() const;

  std::shared_ptr<SubPane*> self_ = std::make_shared<SubPane*>(this);  // what the watchers share
  SubPaneWatcher parent_;
  std::vector<SubPaneWatcher> children_;
  // What each Protect locked, since a handler may move the pane to another parent.
  std::vector<std::vector<SubPaneWatcher>> protections_;
  ControlObject* runControl_ = nullptr;
  void* mouseCursor_ = nullptr;
  std::vector<string> dropTypes_;
  std::vector<string> fileTypes_;
  int32_t lockCount_ = 0;  // the tree's own lock is not counted, so the pane dies below 0
  int32_t panelIndex_;
  bool visible_ = true;
  bool tabPanelVisible_ = true;
  bool pendingShow_ = false;
  bool enabled_ = true;
  bool active_ = true;
  bool tabStop_ = true;
  bool extraFlag_ = false;
  bool hasClosed_ = false;  // unlike closing_, which a subclass may set first
  bool isDying_ = false;
};

inline SubPaneWatcher::SubPaneWatcher(SubPane* pane) : cell_(pane ? pane->self_ : nullptr) {}

// The root of the pane's tree when that is a window, which no pane of the library is.
SubPane* GetSubPaneWindow(SubPane* pane);

// Moves the bounds of the pane and of its descendants, without telling any of them.
void OffsetPaneTree(SubPane* pane, int64_t dx, int64_t dy);

// Sends ResetRadio to the pane's siblings on its panel: to those within the smallest that encloses it, else to all.
void RadioBehaviour(SubPane* pane);

}  // namespace duzevu
