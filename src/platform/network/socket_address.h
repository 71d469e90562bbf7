// The addresses of IPv4 and local sockets, and the system calls that take one. A call that fails leaves errno.

#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace duzevu {

// In network byte order.
using IPv4Address = uint32_t;
inline constexpr IPv4Address kAnyAddress = 0;

std::string DottedText(IPv4Address address);
// Text that is no dotted address gives 255.255.255.255.
IPv4Address DottedAddress(std::string_view text);

// Nothing for a number that is no port, which the system would take modulo 65536 and so reach another port. A port
// above 32767 that a program kept in a 16-bit integer comes as a negative number, and is the same port.
inline std::optional<uint16_t> PortNumber(int64_t number) {
  return number >= INT16_MIN && number <= UINT16_MAX ? std::optional<uint16_t>(number) : std::nullopt;
}

sockaddr_storage InternetAddress(IPv4Address host, uint16_t port);
// Nothing for a path that the address cannot hold whole.
std::optional<sockaddr_storage> LocalAddress(std::string_view path);

// The IPv4 address of a dotted address or a name, with a port in host order. A name is looked up, which blocks. Nothing
// for a name that is not found.
std::optional<sockaddr_storage> StringToSocketAddress(std::string_view host, uint16_t port);

// Empty and 0 unless the family is AF_INET.
std::string AddressToString(const sockaddr_storage* address);
uint16_t PortOf(const sockaddr_storage& address);

// These return 0, or -1 on failure. The family of the address must be AF_INET or, except for Bind, AF_UNIX.
int Connect(int descriptor, const sockaddr_storage* address);
int Bind(int descriptor, const sockaddr_storage* address);
// Does nothing for the descriptor -1.
int GetPeerName(int descriptor, sockaddr_storage* address);
// Makes the socket file.
int BindLocal(int descriptor, const sockaddr_storage& address);

// What the descriptor is bound to.
std::optional<sockaddr_storage> OwnAddress(int descriptor);
// -1 for what is no socket.
int socketfd_to_family(int descriptor);

// Removes the file if it is a socket file to which no socket is bound any more.
void RemoveStaleSocketFile(const std::string& path);

}  // namespace duzevu
