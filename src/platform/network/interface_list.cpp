/*
 * Takes one pass over the list from getifaddrs for its IPv4 entries and, for each entry kept,
 * searches the list again from its head for the hardware address of the same device, because the
 * system reports the two kinds of address in separate entries. The list is freed on return, so the
 * results hold copies.
 */
#include "platform/network/interface_list.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

#include <memory>

namespace duzevu {
namespace {

bool HasFamily(const sockaddr* address, int family) { return address && address->sa_family == family; }

// The value stays in network byte order. A null pointer, as for an entry without a netmask, gives
// 0.
IPv4Address HostOf(const sockaddr* address) {
  return HasFamily(address, AF_INET) ? reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr : 0;
}

std::vector<uint8_t> HardwareAddressOf(const ifaddrs* list, std::string_view label) {
  // For "eth0:1" the colon is at 4, which leaves "eth0"; without a colon, find gives npos and
  // substr keeps the whole label.
  std::string_view device = label.substr(0, label.find(':'));  // a further address may be labelled "eth0:1"
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!HasFamily(entry->ifa_addr, AF_PACKET) || entry->ifa_name != device) continue;
    auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    const uint8_t* bytes = link->sll_addr;
    return {bytes, bytes + link->sll_halen};
  }
  return {};
}

}  // namespace

std::vector<InterfaceAddress> ListInterfaceAddresses() {
  ifaddrs* first = nullptr;
  if (getifaddrs(&first) != 0) return {};
  std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> list(first, freeifaddrs);
  std::vector<InterfaceAddress> addresses;
  for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
    if (!HasFamily(entry->ifa_addr, AF_INET) || (entry->ifa_flags & IFF_LOOPBACK)) continue;
    addresses.push_back({HostOf(entry->ifa_addr), HostOf(entry->ifa_netmask), HostOf(entry->ifa_broadaddr),
                         HardwareAddressOf(first, entry->ifa_name)});
  }
  return addresses;
}

}  // namespace duzevu
