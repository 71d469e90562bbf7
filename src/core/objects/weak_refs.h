// Weak references to language objects, which the program's class WeakRef carries and which read Nil once their object
// is gone.

#pragma once

#include "base/immortal.h"
#include "base/int_map.h"
#include "core/objects/ref.h"

namespace duzevu {

// The first weak reference of each target's chain.
[[gnu::visibility("hidden")]] extern Immortal<IntMap<WeakRefObject*>> gWeakRefChains;

void ForgetWeakRefsTo(RuntimeObject* target);
// Makes every weak reference to the object read Nil. Costs a test while no weak reference exists.
inline void ClearWeakRefsTo(RuntimeObject* target) {
  if (!gWeakRefChains->IsEmpty()) ForgetWeakRefsTo(target);
}

// The program's class "WeakRef", or null.
RuntimeClass* WeakRefClass();

// A new object of that class, pointing at the target, or Nil. Without the class it raises NilObjectException, and
// without memory OutOfMemoryException.
Ref<WeakRefObject> NewWeakRef(RuntimeObject* target);

}  // namespace duzevu
