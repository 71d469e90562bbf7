// What the rest of the library needs of serial ports.

#pragma once

#include <poll.h>

#include <vector>

#include "duzevu/serial.h"

namespace duzevu {

ObjectDefinition* SerialControlClass();
ObjectDefinition* SerialPortClass();

// The loop's step: services every open port, newest first.
void RunFireSerial();
// Appends the descriptor of every open port, to wait until one has bytes to read.
void AddSerialDescriptors(std::vector<pollfd>& descriptors);
// Closes every port, which restores the devices' settings.
void SerialShutdown();
// Whether any Serial object exists.
bool HasSerialControls();

// No port is serviced between these calls, which nest.
void DebuggerSuspendSerialDispatcher();
void DebuggerResumeSerialDispatcher();

}  // namespace duzevu
