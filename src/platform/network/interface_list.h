// The machine's network interfaces and their IPv4 addresses, read from the system each time, for the Network module.

#pragma once

#include <cstdint>
#include <vector>

#include "platform/network/socket_address.h"

namespace duzevu {

// One IPv4 address of a network interface. What the interface lacks is 0 or empty.
struct InterfaceAddress {
  IPv4Address address = 0;
  IPv4Address subnetMask = 0;
  IPv4Address broadcastAddress = 0;
  std::vector<uint8_t> hardwareAddress;
};

// All but those of loopback interfaces, whatever their address, in the system's order and read anew each time. Empty
// when the list cannot be read.
std::vector<InterfaceAddress> ListInterfaceAddresses();

}  // namespace duzevu
