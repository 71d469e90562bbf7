#pragma once

#include "duzevu/object_cursor.h"

namespace duzevu {

ObjectDefinition* ObjectCursorClass();

}  // namespace duzevu
