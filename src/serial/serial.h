// What the rest of the library needs of serial ports.

#pragma once

#include "duzevu/serial.h"

namespace duzevu {

ObjectDefinition* SerialControlClass();
ObjectDefinition* SerialPortClass();

// The loop's step: services every open port, newest first.
void RunFireSerial();
// Closes every port, which restores the devices' settings.
void SerialShutdown();
// Whether any Serial object exists.
bool HasSerialControls();

// No port is serviced between these calls, which nest.
void DebuggerSuspendSerialDispatcher();
void DebuggerResumeSerialDispatcher();

}  // namespace duzevu
