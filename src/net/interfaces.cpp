/*
 * Answers each question by listing the host's addresses afresh and picking one entry, so an index
 * may mean another interface from one call to the next.
 */
#include "net/interfaces.h"

#include <cstdio>

#include "platform/network/interface_list.h"

namespace duzevu {
namespace {

InterfaceAddress InterfaceAt(int32_t index) {
  std::vector<InterfaceAddress> all = ListInterfaceAddresses();
  // Other negative indexes turn into huge positions, which fail the range check below.
  size_t position = index == kDefaultInterface ? 0 : index;
  return position < all.size() ? all[position] : InterfaceAddress();
}

}  // namespace

int32_t GetNetworkInterfaceCount() { return ListInterfaceAddresses().size(); }

IPv4Address GetLocalIPAddress(int32_t index) { return InterfaceAt(index).address; }

IPv4Address GetNetworkInterfaceSubnetMask(int32_t index) { return InterfaceAt(index).subnetMask; }

IPv4Address GetBroadcastAddress(int32_t index) { return InterfaceAt(index).broadcastAddress; }

string GetMACAddress(int32_t index) {
  string text;
  for (uint8_t byte : InterfaceAt(index).hardwareAddress) {
    char pair[sizeof ":FF"];
    // The bytes 0x0A and 0x1B add "0A" and then ":1B".
    std::snprintf(pair, sizeof pair, "%s%02X", text.IsEmpty() ? "" : ":", byte);
    text += pair;
  }
  return text;
}

}  // namespace duzevu
