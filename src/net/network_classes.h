// The Network module and the NetworkInterface objects that it hands out, which stand for an entry of the interface list
// by its index.

#pragma once

#include "duzevu/network.h"

namespace duzevu {

struct NetworkInterfaceObject : RuntimeObject {
  int32_t index;  // see interfaces.h
};

ObjectDefinition* NetworkInterfaceClass();
ObjectDefinition* NetworkClass();

}  // namespace duzevu
