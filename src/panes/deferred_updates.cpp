#include "panes/deferred_updates.h"

#include <algorithm>
#include <vector>

#include "base/immortal.h"

namespace duzevu {
namespace {

Immortal<std::vector<DeferredUpdateDelegate*>> sDeferred;

}  // namespace

void addDeferredUpdate(DeferredUpdateDelegate* delegate) { sDeferred->push_back(delegate); }

void removeDeferredUpdate(DeferredUpdateDelegate* delegate) { std::erase(*sDeferred, delegate); }

bool HasDeferredUpdate(DeferredUpdateDelegate* delegate) { return std::ranges::count(*sDeferred, delegate) > 0; }

void applyDeferredUpdates() {
  // An update may remove others, and one that adds itself again must not keep this going.
  for (size_t left = sDeferred->size(); left > 0; left = std::min(left - 1, sDeferred->size())) {
    DeferredUpdateDelegate* delegate = (*sDeferred)[left - 1];
    sDeferred->erase(sDeferred->begin() + (left - 1));
    delegate->ApplyDeferredUpdate();
  }
  *sDeferred = std::vector<DeferredUpdateDelegate*>();
}

}  // namespace duzevu
