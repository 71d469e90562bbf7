/*
 * Wraps the socket calls so that each gives a bool, a count or an owned descriptor. Stream sockets
 * are made non-blocking when they are opened or accepted. Datagram sockets are left blocking, so
 * that sending can wait, and receiving asks not to wait call by call. ReceiveBytes and SendBytes
 * try the socket call first and turn to read or write only when the descriptor proves to be no
 * socket.
 */
#include "platform/network/socket_calls.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ioctl.h>

#include <csignal>

namespace duzevu {
namespace {

constexpr int kSmallestBufferWorthSetting = 8192;

// The system is told the size of Value, so the type of the argument matters: the number options
// here are passed as int, and membership as a whole ip_mreq.
template <class Value>
bool SetOption(int descriptor, int level, int option, Value value) {
  return setsockopt(descriptor, level, option, &value, sizeof value) == 0;
}

// `write` has no flag against SIGPIPE, so the signal is held back and, if it came, taken away.
ssize_t WriteWithoutSignal(int descriptor, std::string_view bytes) {
  sigset_t brokenPipe, before;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  // Blocks the signal for this thread only. A SIGPIPE from write goes to the thread that wrote,
  // and so stays pending here.
  pthread_sigmask(SIG_BLOCK, &brokenPipe, &before);
  ssize_t count = RetryInterrupted([&] { return write(descriptor, bytes.data(), bytes.size()); });
  // Saved for the caller, because sigtimedwait sets errno to EAGAIN when no signal is pending.
  int error = errno;
  timespec now = {};
  // The zero timeout makes this a poll. It must come before the old mask is restored, or a pending
  // signal would be delivered at that moment.
  sigtimedwait(&brokenPipe, nullptr, &now);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return count;
}

}  // namespace

int BytesWaiting(int descriptor) {
  int count = 0;
  return ioctl(descriptor, FIONREAD, &count) == 0 ? count : -1;
}

FileDescriptor OpenStreamSocket(int family) {
  return FileDescriptor(socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

// A refused size shrinks by a quarter until it is granted: 100000, then 75000, then 56250. Once it
// is down to 8192 or less nothing more is asked for, and the receive buffer is left alone too.
// Otherwise the receive buffer is asked for the size that the send buffer got.
void SetupBufferSizes(int descriptor, int size) {
  while (size > kSmallestBufferWorthSetting && !SetOption(descriptor, SOL_SOCKET, SO_SNDBUF, size)) size = size * 3 / 4;
  if (size > kSmallestBufferWorthSetting) SetOption(descriptor, SOL_SOCKET, SO_RCVBUF, size);
}

bool AllowAddressReuse(int descriptor) { return SetOption(descriptor, SOL_SOCKET, SO_REUSEADDR, 1); }

bool StartListening(int descriptor, int backlog) { return listen(descriptor, backlog) == 0; }

FileDescriptor AcceptConnection(int descriptor) {
  FileDescriptor connection(accept4(descriptor, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
  // These errors concern one lost client or an interruption, not the listener, so they are
  // reported as if nobody had been waiting.
  if (!connection && (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)) errno = EAGAIN;
  return connection;
}

ssize_t ReceiveBytes(int descriptor, std::span<char> room) {
  ssize_t count = recv(descriptor, room.data(), room.size(), MSG_DONTWAIT);
  if (count >= 0 || errno != ENOTSOCK) return count;
  return RetryInterrupted([&] { return read(descriptor, room.data(), room.size()); });
}

ssize_t SendBytes(int descriptor, std::string_view bytes) {
  ssize_t count = send(descriptor, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  // Only ENOTSOCK leads to write. A socket without room returns -1 with EAGAIN at once.
  return count >= 0 || errno != ENOTSOCK ? count : WriteWithoutSignal(descriptor, bytes);
}

bool CarriesInput(int descriptor) {
  // A terminal is often open both ways even as standard output, so the access mode would wrongly
  // promise input there. Only a socket counts for these two.
  if (descriptor == STDOUT_FILENO || descriptor == STDERR_FILENO) return socketfd_to_family(descriptor) != -1;
  return (fcntl(descriptor, F_GETFL) & O_ACCMODE) != O_WRONLY;
}

FileDescriptor OpenDatagramSocket() { return FileDescriptor(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)); }

bool AllowBroadcast(int descriptor) { return SetOption(descriptor, SOL_SOCKET, SO_BROADCAST, 1); }

bool SetGroupMembership(int descriptor, IPv4Address group, IPv4Address interface, bool isMember) {
  // The group comes first in ip_mreq, then the interface. With kAnyAddress as the interface the
  // system picks one.
  return SetOption(descriptor, IPPROTO_IP, isMember ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP,
                   ip_mreq{{group}, {interface}});
}

bool SetGroupLoopback(int descriptor, bool on) {
  return SetOption(descriptor, IPPROTO_IP, IP_MULTICAST_LOOP, int{on}) || errno == ENOPROTOOPT;
}

bool SetTimeToLive(int descriptor, int hops) {
  SetOption(descriptor, IPPROTO_IP, IP_TTL, hops);  // refused for 0, which a group may well have
  // Only this option decides the result; errno is looked at only when setting it has failed.
  return SetOption(descriptor, IPPROTO_IP, IP_MULTICAST_TTL, hops) || errno == ENOPROTOOPT;
}

ssize_t ReceiveDatagram(int descriptor, std::span<char> room, sockaddr_storage* sender) {
  socklen_t length = sizeof *sender;
  // A datagram longer than the room is cut to fit, and the rest of it is lost.
  return recvfrom(descriptor, room.data(), room.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(sender), &length);
}

bool SendDatagram(int descriptor, std::string_view bytes, const sockaddr_storage& destination) {
  auto* address = reinterpret_cast<const sockaddr*>(&destination);
  // The length is that of an IPv4 address, which fits the AF_INET sockets that OpenDatagramSocket
  // makes.
  auto sendIt = [&] { return sendto(descriptor, bytes.data(), bytes.size(), 0, address, sizeof(sockaddr_in)); };
  return RetryInterrupted(sendIt) >= 0;
}

}  // namespace duzevu
