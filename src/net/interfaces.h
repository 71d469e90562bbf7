// The host's network interfaces. Each IPv4 address of an interface that is not a loopback one counts as one, from 0
// and in the system's order. An index that has no interface gives 0 or the empty string. Nothing is cached.

#pragma once

#include "platform/network/socket_address.h"
#include "text/string.h"

namespace duzevu {

// Stands for the first one.
inline constexpr int32_t kDefaultInterface = -1;

int32_t GetNetworkInterfaceCount();
IPv4Address GetLocalIPAddress(int32_t index);
IPv4Address GetNetworkInterfaceSubnetMask(int32_t index);
IPv4Address GetBroadcastAddress(int32_t index);
// Pairs of upper-case hexadecimal digits, joined by colons.
string GetMACAddress(int32_t index);

// The interface list does not tell these two.
inline IPv4Address GetRouterAddress(int32_t) { return 0; }
inline IPv4Address GetPrimaryDNSAddress(int32_t) { return 0; }

inline string ConvertIntegerQuadToString(IPv4Address address) { return {DottedText(address), kEncodingASCII}; }

}  // namespace duzevu
