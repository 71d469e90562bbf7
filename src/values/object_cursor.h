// The class ObjectCursor, a list of objects that a program's NextObject event fills only as far as it is read.

#pragma once

#include "duzevu/object_cursor.h"

namespace duzevu {

ObjectDefinition* ObjectCursorClass();

}  // namespace duzevu
