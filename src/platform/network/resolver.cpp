/*
 * Turns a host into text that the C resolver can take, asks getaddrinfo or getnameinfo, and copies
 * what is needed before the answer is freed. LookUp passes each host through HostText, so a
 * refused host ends as a null list, just like one that the resolver does not find.
 */
#include "platform/network/resolver.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <memory>

#include "platform/file_descriptor.h"
#include "platform/text/host_names.h"

namespace duzevu {
namespace {

using AddressList = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

// Nothing for a host with a zero byte, or one in another script that no domain can have.
std::optional<std::string> HostText(std::string_view host) {
  if (host.find('\0') != host.npos) return std::nullopt;
  return ASCIIHostName(host);
}

AddressList LookUp(std::string_view host, int flags = 0, int family = AF_UNSPEC, const char* service = nullptr) {
  // Naming one socket type keeps the resolver from listing the same address once for each type.
  addrinfo hints = {.ai_flags = flags, .ai_family = family, .ai_socktype = SOCK_STREAM};
  addrinfo* list = nullptr;
  std::optional<std::string> text = HostText(host);
  // The text is tested first, as an empty optional has no string to pass. On a null list the
  // unique_ptr does not call freeaddrinfo.
  return {text && getaddrinfo(text->c_str(), service, &hints, &list) == 0 ? list : nullptr, freeaddrinfo};
}

// Empty on failure.
std::string TextOf(const addrinfo& entry, int flags) {
  char text[NI_MAXHOST];
  return getnameinfo(entry.ai_addr, entry.ai_addrlen, text, sizeof text, nullptr, 0, flags) == 0 ? text : "";
}

}  // namespace

std::optional<IPv4Address> FindIPv4Address(std::string_view host) {
  std::optional<std::string> text = HostText(host);
  if (!text) return std::nullopt;
  // Tried first, so that a dotted address needs no look-up. Short forms count as well: "127.1" is
  // 127.0.0.1.
  if (in_addr dotted; inet_aton(text->c_str(), &dotted)) return dotted.s_addr;
  AddressList list = LookUp(host, 0, AF_INET);
  if (!list) return std::nullopt;
  return reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr.s_addr;
}

std::vector<HostAddress> AddressesOfHost(std::string_view host, const char* service) {
  std::vector<HostAddress> addresses;
  AddressList list = LookUp(host, 0, AF_UNSPEC, service);
  for (addrinfo* entry = list.get(); entry; entry = entry->ai_next) {
    addresses.push_back({entry->ai_family == AF_INET6, TextOf(*entry, NI_NUMERICHOST)});
  }
  return addresses;
}

std::optional<std::string> NameOfHost(std::string_view host) {
  // AI_NUMERICHOST makes a name fail at once, without a query, which tells the two kinds of host
  // apart. NI_NAMEREQD makes an address without a name fail instead of coming back as digits, and
  // TextOf turns that into an empty string.
  if (AddressList numeric = LookUp(host, AI_NUMERICHOST)) return TextOf(*numeric, NI_NAMEREQD);
  AddressList named = LookUp(host, AI_CANONNAME);
  if (!named) return std::nullopt;
  return named->ai_canonname ? named->ai_canonname : "";
}

bool HasRouteTo(std::string_view host) {
  constexpr char kAnyService[] = "80";
  AddressList list = LookUp(host, AI_NUMERICSERV, AF_UNSPEC, kAnyService);
  for (addrinfo* entry = list.get(); entry; entry = entry->ai_next) {
    // Connecting a datagram socket only chooses the route.
    FileDescriptor probe(socket(entry->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    // One address with a route is enough, so a host with both IPv6 and IPv4 addresses passes when
    // either family can reach it.
    if (probe && connect(probe.get(), entry->ai_addr, entry->ai_addrlen) == 0) return true;
  }
  return false;
}

}  // namespace duzevu
