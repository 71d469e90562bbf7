/*
 * Keeps the list of death receivers that all panes share and tells it when a pane ends. The list
 * holds bare pointers, so a receiver's destructor strikes out every entry of its own.
 */
#include "panes/pane.h"

#include <algorithm>
#include <vector>

#include "base/errors.h"
#include "base/immortal.h"

namespace duzevu {
namespace {

Immortal<std::vector<PaneDeathNotificationReceiver*>> cDeathReceivers;

}  // namespace

PaneDeathNotificationReceiver::~PaneDeathNotificationReceiver() {
  Pane::RemovePaneDeathNotificationReceiver(this, true);
}

Pane::Pane(const Rect& bounds)
    : bounds_(bounds), lockedBounds_(bounds), width_(bounds.Width()), height_(bounds.Height()) {}

// A SubPane has already told the receivers from Close, so they can hear of one pane twice. By now
// the derived parts are gone, and only the base may be used.
Pane::~Pane() { NoteImpendingDeath(); }

void Pane::addDelegate(PaneDelegate* delegate) {
  Verify(!delegate_, "not mDelegate");
  delegate_ = delegate;
}

void Pane::NoteImpendingDeath() {
  // A receiver may withdraw itself or another while it is being told.
  for (PaneDeathNotificationReceiver* receiver : std::vector(*cDeathReceivers)) {
    if (std::ranges::count(*cDeathReceivers, receiver) > 0) receiver->PaneDying(this);
  }
}

void Pane::AddPaneDeathNotificationReceiver(PaneDeathNotificationReceiver* receiver) {
  cDeathReceivers->push_back(receiver);
}

void Pane::RemovePaneDeathNotificationReceiver(PaneDeathNotificationReceiver* receiver, bool all) {
  auto& receivers = *cDeathReceivers;
  if (all) {
    std::erase(receivers, receiver);
  } else if (auto newest = std::find(receivers.rbegin(), receivers.rend(), receiver); newest != receivers.rend()) {
    // A reverse iterator's base lies one past its element, hence the step back: taking A from A,
    // B, A leaves A, B.
    receivers.erase(std::prev(newest.base()));
  }
}

}  // namespace duzevu
