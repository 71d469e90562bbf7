// Which pane the keys go to. A pane that closes, hides or is disabled gives the focus up by itself.

#pragma once

#include "panes/pane.h"

namespace duzevu {

class SubPane;

// Tells the old pane LostFocus and the new one, if any, GainedFocus. A LostFocus that moves the focus itself wins, and
// a pane that is closing takes no focus, so that none is left.
void SetFocusPane(SubPane* pane);
// Null when no pane has it. With `redirect` it is the focus pane's GetFocusTarget.
SubPane* GetFocusPane(bool redirect = false);
inline void InvalidateFocus() { SetFocusPane(nullptr); }
// Only noted, for a window to act on.
void ClearFocusDeferred();

// The focus pane's turn in a pass of the loop.
void PostHandleEvents();

// No pane ever shows a help tag, so there is none to forget.
class BalloonHelpPaneHolder final : public PaneDeathNotificationReceiver {
 public:
  void PaneDying(Pane*) override {}
};

}  // namespace duzevu
