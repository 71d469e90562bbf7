// The interfaces through which a program reads and writes streams, sockets, serial ports and the console alike.

#pragma once

#include "duzevu/objects.h"

namespace duzevu {

ObjectDefinition* ReadableInterface();
ObjectDefinition* WriteableInterface();

}  // namespace duzevu
