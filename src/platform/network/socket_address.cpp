/*
 * Builds IPv4 and local addresses in a sockaddr_storage and hands them to the system calls with
 * the length that their family needs. LengthOf turns the family into that length, and a length of
 * 0 becomes EAFNOSUPPORT before the system is asked. A path that does not fit sets errno too, as a
 * failing system call would.
 */
#include "platform/network/socket_address.h"

#include <arpa/inet.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>

#include "base/errors.h"
#include "platform/file_descriptor.h"
#include "platform/files/system_calls.h"
#include "platform/network/resolver.h"

namespace duzevu {
namespace {

const sockaddr_in& AsInternet(const sockaddr_storage& address) { return reinterpret_cast<const sockaddr_in&>(address); }

// 0 for a family that is not served.
socklen_t LengthOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) return sizeof(sockaddr_in);
  if (address.ss_family != AF_UNIX) return 0;
  const auto& path = reinterpret_cast<const sockaddr_un&>(address).sun_path;
  // The length covers the path without a closing zero: "/tmp/s" adds 6 to the offset of the field.
  // strnlen stops at the end of the field, since a path that fills it has no zero. An empty path
  // still gives the offset, which is not 0, so the family counts as served.
  return offsetof(sockaddr_un, sun_path) + strnlen(path, sizeof path);
}

int RefuseFamily() {
  errno = EAFNOSUPPORT;
  return -1;
}

int CallWithAddress(int (*call)(int, const sockaddr*, socklen_t), int descriptor, const sockaddr_storage& address) {
  socklen_t length = LengthOf(address);
  return length ? call(descriptor, reinterpret_cast<const sockaddr*>(&address), length) : RefuseFamily();
}

}  // namespace

std::string DottedText(IPv4Address address) {
  char text[INET_ADDRSTRLEN];
  return inet_ntop(AF_INET, &address, text, sizeof text);
}

IPv4Address DottedAddress(std::string_view text) {
  return text.find('\0') == text.npos ? inet_addr(std::string(text).c_str()) : INADDR_NONE;
}

sockaddr_storage InternetAddress(IPv4Address host, uint16_t port) {
  sockaddr_storage address = {};
  // Only the port is swapped, as the host is already in network byte order: port 80 is stored as
  // the bytes 0x00 0x50.
  reinterpret_cast<sockaddr_in&>(address) = {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {host}};
  return address;
}

std::optional<sockaddr_storage> LocalAddress(std::string_view path) {
  sockaddr_storage address = {.ss_family = AF_UNIX};
  auto& field = reinterpret_cast<sockaddr_un&>(address).sun_path;
  // The path must be shorter than the field, so that a zero from the cleared storage always
  // follows it. With the 108 bytes that Linux has, 107 fit and 108 give ENAMETOOLONG.
  if (path.size() >= sizeof field || path.find('\0') != path.npos) {
    errno = path.size() >= sizeof field ? ENAMETOOLONG : EINVAL;
    return std::nullopt;
  }
  path.copy(field, path.size());
  return address;
}

std::optional<sockaddr_storage> StringToSocketAddress(std::string_view host, uint16_t port) {
  std::optional<IPv4Address> found = FindIPv4Address(host);
  return found ? std::optional(InternetAddress(*found, port)) : std::nullopt;
}

std::string AddressToString(const sockaddr_storage* address) {
  if (!Verify(address, "sa") || address->ss_family != AF_INET) return "";
  return DottedText(AsInternet(*address).sin_addr.s_addr);
}

uint16_t PortOf(const sockaddr_storage& address) {
  return address.ss_family == AF_INET ? ntohs(AsInternet(address).sin_port) : 0;
}

int Connect(int descriptor, const sockaddr_storage* address) {
  return Verify(address, "sa") ? CallWithAddress(connect, descriptor, *address) : -1;
}

int Bind(int descriptor, const sockaddr_storage* address) {
  if (!Verify(address, "sa")) return -1;
  // A local address is turned away here, although LengthOf knows its family; BindLocal takes
  // those.
  return address->ss_family == AF_INET ? CallWithAddress(bind, descriptor, *address) : RefuseFamily();
}

int GetPeerName(int descriptor, sockaddr_storage* address) {
  if (!Verify(address, "sa")) return -1;
  // Counts as success, but the caller's address keeps whatever it held.
  if (descriptor == -1) return 0;
  socklen_t length = sizeof *address;
  // The address is input as well as output: its family must be a served one before the call, so a
  // zeroed storage is refused.
  return LengthOf(*address) ? getpeername(descriptor, reinterpret_cast<sockaddr*>(address), &length) : RefuseFamily();
}

int BindLocal(int descriptor, const sockaddr_storage& address) { return CallWithAddress(bind, descriptor, address); }

std::optional<sockaddr_storage> OwnAddress(int descriptor) {
  sockaddr_storage address = {};
  socklen_t length = sizeof address;
  if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
  return address;
}

int socketfd_to_family(int descriptor) {
  // An unbound socket has a family too, so this works before any bind.
  auto address = OwnAddress(descriptor);
  return address ? address->ss_family : -1;
}

void RemoveStaleSocketFile(const std::string& path) {
  auto address = LocalAddress(path);
  struct stat status;
  // lstat does not follow a symbolic link, so a link to a socket file is not taken for one and
  // stays.
  if (!address || sys::lstat(path.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) return;
  // A live listener turns a datagram socket away for its type, and so does not spend its one accept on the probe.
  FileDescriptor probe(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  // ECONNREFUSED means that the file is there but nothing is bound to it. Any other outcome keeps
  // the file, among them the EPROTOTYPE that a live stream listener gives. errno must be read
  // directly after Connect, before another call can change it.
  if (probe && Connect(probe.get(), &*address) != 0 && errno == ECONNREFUSED) sys::unlink(path.c_str());
}

}  // namespace duzevu
