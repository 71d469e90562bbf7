// Host names and their addresses. Every look-up blocks the whole process until the resolver answers. No name holds a
// zero byte, so a host that does is found nowhere: the text before it names another host. A host is given in UTF-8, and
// one in another script is looked up by its ASCII form.

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/network/socket_address.h"

namespace duzevu {

// A dotted address as it is, or the first address of a name.
std::optional<IPv4Address> FindIPv4Address(std::string_view host);

struct HostAddress {
  bool isIPv6;
  std::string text;
};

// In the resolver's order; none when the host is not found. A service, when given, must be one the resolver knows.
std::vector<HostAddress> AddressesOfHost(std::string_view host, const char* service = nullptr);

// The name of a numeric address, or the canonical form of a name. Empty for an address that has no name, and nothing
// for a host that is not found.
std::optional<std::string> NameOfHost(std::string_view host);

// Whether the host is found and there is a route to it. Nothing is sent to it.
bool HasRouteTo(std::string_view host);

}  // namespace duzevu
