// The base of everything that occupies a rectangle and can be drawn or take mouse input. A console program has no
// windows, so its panes are offscreen pictures and the panes of controls.

#pragma once

#include <cstdint>

#include "platform/pictures/geometry.h"
#include "text/string.h"

namespace duzevu {

class Graphics;
class Pane;

// An outside object to which a pane hands work. A true answer means that it has dealt with the matter.
class PaneDelegate {
 public:
  virtual void PaneClosing(Pane* pane) = 0;
  virtual void DropObject(Pane* pane, int32_t x, int32_t y) = 0;
  virtual bool EstablishDrawingSurface() = 0;
  virtual bool ResetDrawingSurface() = 0;
  // May change the rectangle in which the pane is hit or redrawn.
  virtual void AdjustPaneRect(Pane* pane, Rect& rect) = 0;
  virtual bool DragEnter(RuntimeObject* item) = 0;
  virtual void DragLeave(RuntimeObject* item) = 0;
  virtual bool DragOver(int32_t x, int32_t y, RuntimeObject* item) = 0;
  virtual bool KeyDown(const string& key) = 0;
  virtual bool KeyUp(const string& key) = 0;

 protected:
  ~PaneDelegate() = default;
};

// Once registered, hears of the end of every pane, and so can drop its pointer in time.
class PaneDeathNotificationReceiver {
 public:
  // Withdraws every registration.
  virtual ~PaneDeathNotificationReceiver();
  virtual void PaneDying(Pane* pane) = 0;
};

class Pane {
 public:
  explicit Pane(const Rect& bounds);
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;
  virtual ~Pane();

  // In the coordinates that all panes of a tree share.
  const Rect& Bounds() const { return bounds_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // There is one delegate: a second is reported, and replaces the first.
  void addDelegate(PaneDelegate* delegate);

  virtual void SetSizeValue(float value) { sizeValue_ = value; }
  virtual void SetPaneFlag(bool value) { paneFlag_ = value; }
  virtual bool isSubPane() const { return false; }
  virtual bool IsDrawablePane() const { return false; }
  virtual void ConstructionCompleted() {}
  void SelectPane() {}

  // Drawing. A plain pane has nothing to draw and nothing to draw on.
  virtual void EstablishDrawingSurface() {}
  virtual void EstablishFont() {}
  virtual void ResetDrawingSurface() {}
  virtual void Redraw(Graphics*) {}
  virtual void Update() {}
  virtual Graphics* getGraphics(void* /*port*/) { return nullptr; }
  virtual void NextPage() {}
  virtual bool HasSpecialBackground() { return false; }
  virtual void ValidatePane() {}
  virtual void ValidatePaneRect(const Rect&) {}

  // The mouse. A click answers whether it was handled; CMM is the contextual menu's.
  virtual bool HandleClick(int32_t /*x*/, int32_t /*y*/, int32_t /*modifiers*/) { return false; }
  virtual bool HandleCMMClick(int32_t /*x*/, int32_t /*y*/, int32_t /*modifiers*/) { return false; }
  virtual bool ReservedQueryA() { return false; }
  virtual void HandleMouseDrag(int32_t /*x*/, int32_t /*y*/) {}
  virtual void HandleMouseMove(int32_t /*x*/, int32_t /*y*/) {}
  virtual void HandleMouseUp(int32_t /*x*/, int32_t /*y*/) {}
  virtual void HandleMouseEnter() {}
  virtual void HandleMouseExit() {}

  // Tells the receivers, oldest first. The destructor does so too.
  void NoteImpendingDeath();
  // A receiver may be registered more than once. Removing takes its newest registration, or all of them.
  static void AddPaneDeathNotificationReceiver(PaneDeathNotificationReceiver* receiver);
  static void RemovePaneDeathNotificationReceiver(PaneDeathNotificationReceiver* receiver, bool all);

  // Without a screen no pane draws directly or holds the drawing surface, so there is nothing to give up.
  bool CanDirectDraw() const { return false; }
  static void ResetDirectDraw() {}
  static void AboutToYield() {}
  static inline Pane* currentPane = nullptr;

 protected:
  float sizeValue_ = 12;
  PaneDelegate* delegate_ = nullptr;
  Rect bounds_;
  Rect lockedBounds_;  // as they were when the controls were last locked to the edges
  int32_t width_;
  int32_t height_;
  bool paneFlag_ = false;
  bool mouseInside_ = false;  // kept by the parent
};

}  // namespace duzevu
