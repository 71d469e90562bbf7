// Telling a delegate, the object that a program's method reference makes, from any other object.

#pragma once

#include "duzevu/objects.h"

namespace duzevu {

// The object as a delegate; null for Nil and for any other object.
RuntimeDelegate* AsDelegate(RuntimeObject* object);

}  // namespace duzevu
