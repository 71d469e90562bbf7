// Updates that wait until somebody asks for them all.

#pragma once

namespace duzevu {

class DeferredUpdateDelegate {
 public:
  virtual void ApplyDeferredUpdate() = 0;

 protected:
  ~DeferredUpdateDelegate() = default;
};

// A delegate may be listed more than once; removing takes it off the list altogether.
void addDeferredUpdate(DeferredUpdateDelegate* delegate);
void removeDeferredUpdate(DeferredUpdateDelegate* delegate);
bool HasDeferredUpdate(DeferredUpdateDelegate* delegate);

// Applies the updates, newest first, and leaves the list empty.
void applyDeferredUpdates();

}  // namespace duzevu
