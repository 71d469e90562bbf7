// Name look-ups, reachability and Wake-on-LAN. A look-up blocks the whole program, and gives the empty string for a
// host that is not found.

#pragma once

#include "text/string.h"

namespace duzevu {

// The host's name, or the text itself for an address that has none.
string IPAddressToDNS(const string& address);
// The first IPv4 address, or without one the last of the others.
string DNSAddressToIP(const string& name);
// A name for what looks like an address, and an address for anything else. A name is looked up for the service at
// the port, so a negative port finds nothing.
string DNSLookup(const string& host, int16_t port, bool preferIPv6);

// Whether there is a route to the host. Nothing is sent to it.
bool SafeToConnect(const string& host);

// Six bytes of 0xFF, then the hardware address sixteen times. That is six hexadecimal bytes, run together or set apart
// by "-", ":" or "."; what is missing counts as 0.
string WakeOnLANPacket(const string& hardwareAddress);
// Sends the packet to port 9. A failure is not reported.
void WakeOnLAN(const string& broadcastAddress, const string& hardwareAddress);

}  // namespace duzevu
