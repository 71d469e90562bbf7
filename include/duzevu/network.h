// The host's network interfaces, name look-ups and Wake-on-LAN.

#ifndef DUZEVU_NETWORK_H
#define DUZEVU_NETWORK_H

#include "duzevu/objects.h"

DUZEVU_OPAQUE(NetworkInterfaceObject);

// ---- NetworkInterface. Each IPv4 address of an interface that is not a loopback one counts as one. ----

// The number of interfaces.
DUZEVU_API int32_t SystemGetNetworkInterfaceCount(void);
// The index -1 stands for the first and is always accepted; any other out of range raises OutOfBoundsException.
DUZEVU_API NetworkInterfaceObject* GetNetworkInterfaceObject(RuntimeObject* system, int32_t index);
// Leaves the object standing for the first interface.
DUZEVU_API void NetworkInterfaceCtor(NetworkInterfaceObject* self);

// For an interface that is not there, the empty string and "0.0.0.0".
DUZEVU_API stringStorage* SystemGetMACAddress(NetworkInterfaceObject* self);
DUZEVU_API stringStorage* SystemGetIPAddress(NetworkInterfaceObject* self);
DUZEVU_API stringStorage* SystemGetSubnetMask(NetworkInterfaceObject* self);
// Always "0.0.0.0".
DUZEVU_API stringStorage* SystemGetPrimaryDNSAddress(NetworkInterfaceObject* self);
DUZEVU_API stringStorage* SystemGetRouterAddress(NetworkInterfaceObject* self);

// ---- Network. A look-up blocks the program, and gives the empty string for a host that is not found. ----

// Whether there is a route to a public host: the one in the environment variable DUZEVU_PROBE_HOST, or www.example.com.
DUZEVU_API uint8_t NetworkSafeToConnect(RuntimeObject* self);
// The IPv4 address of the name.
DUZEVU_API stringStorage* NetworkLookupIPAddress(RuntimeObject* self, stringStorage* name);
// The address itself when it has no name.
DUZEVU_API stringStorage* NetworkLookupDNSAddress(RuntimeObject* self, stringStorage* address);
// Sends the wake packet for the hardware address to UDP port 9 of `address`. A failure is not reported.
DUZEVU_API void NetworkWakeOnLAN(RuntimeObject* self, stringStorage* address, stringStorage* hardwareAddress);

#endif
