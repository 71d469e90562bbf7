// An object shares its class's event rows until it is given a handler of its own; then it gets a copy.

#pragma once

#include "duzevu/objects.h"

namespace duzevu {

inline bool HasOwnEventTable(const RuntimeObject* object) {
  return object->eventTable && object->eventTable != object->classPtr->events.rows;
}

void ReleaseOwnEventTable(RuntimeObject* object);

}  // namespace duzevu
