#pragma once

#include "duzevu/network.h"

namespace duzevu {

struct NetworkInterfaceObject : RuntimeObject {
  int32_t index;  // see interfaces.h
};

ObjectDefinition* NetworkInterfaceClass();
ObjectDefinition* NetworkClass();

}  // namespace duzevu
