// Weak references to language objects, which the program's class WeakRef carries and which read Nil once their object
// is gone.

#pragma once

#include "core/objects/ref.h"

namespace duzevu {

// Makes every weak reference to the object read Nil.
void ClearWeakRefsTo(RuntimeObject* target);

// The program's class "WeakRef", or null.
RuntimeClass* WeakRefClass();

// A new object of that class, pointing at the target. Without the class it raises NilObjectException.
Ref<WeakRefObject> NewWeakRef(RuntimeObject* target);

}  // namespace duzevu
