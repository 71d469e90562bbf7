/*
 * Runs a datagram socket on a poll loop: a send goes straight to the system, while a poll takes in
 * at most one datagram and queues it for Read. Outcomes are kept as bits in pending_, and
 * FireEvents turns one bit at a time into a call on the delegate. A failure is recorded and fired
 * at once, from inside the failing method. The delegate may then close or destroy the socket, so
 * code that has just raised an error must return without touching members.
 */
#include "net/udp_socket.h"

#include "base/placement.h"
#include "core/exceptions/raise.h"
#include "net/interfaces.h"
#include "net/socket_classes.h"
#include "platform/network/socket_calls.h"

namespace duzevu {
namespace {

// Room for the largest datagram. No event is raised while one lies here.
DUZEVU_SPARSE_STATIC char sScratch[UINT16_MAX];

}  // namespace

void UDPSocket::Open(int32_t port) {
  Close();
  EnterSocketList();
  descriptor_ = OpenDatagramSocket();
  if (!descriptor_) return FireError(kOpenDriverError);
  std::optional<uint16_t> number = PortNumber(port);
  if (!number) return FireError(kInvalidPortError);
  std::optional<IPv4Address> interface = ChosenInterface();
  // Without an interface there is nothing to bind to, and Succeeded(false) raises the error that
  // errno holds.
  if (!Succeeded(interface.has_value())) return;
  sockaddr_storage own = InternetAddress(*interface, *number);
  if (Succeeded(Bind(GetHandle(), &own) == 0 && AllowBroadcast(GetHandle()))) connected_ = true;
}

// A partial reset drops unraised events but keeps the queued packets readable; a full one discards
// both.
void UDPSocket::Reset(bool full) {
  SocketCore::Reset(full);
  pending_ = 0;
  if (full) Purge();
}

void UDPSocket::Send(const Datagram& packet) {
  if (!RequireBound()) return;
  std::optional<uint16_t> port = PortNumber(packet.port);
  if (!port) return FireError(kInvalidPortError);
  auto destination = StringToSocketAddress(packet.address.GetUTF8String().Bytes(), *port);
  if (!destination) return FireError(kNameResolutionError);
  // Completion is only noted here, so SendComplete comes from a later FireEvents and not from
  // within Send.
  if (Succeeded(SendDatagram(GetHandle(), packet.data.Bytes(), *destination))) pending_ |= kSocketSendComplete;
}

std::optional<Datagram> UDPSocket::Read() {
  if (received_.empty()) return std::nullopt;
  Datagram oldest = std::move(received_.front());
  received_.pop_front();
  return oldest;
}

void UDPSocket::Service(short ready) {
  if (ready && connected_) DoRcv();
  FireEvents();
}

void UDPSocket::DoRcv() {
  sockaddr_storage sender;
  ssize_t count = ReceiveDatagram(GetHandle(), sScratch, &sender);
  // Having nothing to read is no failure. A count of zero queues nothing and raises nothing.
  if (count < 0 && !IsWouldBlockError()) RecordError(DatagramErrorCode(errno));
  if (count <= 0) return;
  received_.push_back(
      {string(AddressToString(&sender), kEncodingASCII), PortOf(sender), string::ConstructFromBuffer(sScratch, count)});
  pending_ |= kSocketDataAvailable;
}

bool UDPSocket::SetMembership(const string& group, bool isMember) {
  IPv4Address address = DottedAddress(group.GetUTF8String().Bytes());
  if (!RequireBound()) return false;
  std::optional<IPv4Address> interface = ChosenInterface();
  return Succeeded(interface && SetGroupMembership(GetHandle(), address, *interface, isMember));
}

void UDPSocket::SetMulticastLoopback(bool on) {
  if (descriptor_ && RequireBound()) Succeeded(SetGroupLoopback(GetHandle(), on));
}

void UDPSocket::SetMulticastTTL(int32_t hops) {
  if (descriptor_ && RequireBound()) Succeeded(SetTimeToLive(GetHandle(), hops));
}

string UDPSocket::GetBroadcastAddress() const {
  return ConvertIntegerQuadToString(duzevu::GetBroadcastAddress(InterfaceIndexOf(LanguageObject())));
}

bool UDPSocket::RequireBound() {
  if (connected_) return true;
  FireError(kInvalidStateError);
  return false;
}

bool UDPSocket::Succeeded(bool systemCallResult) {
  // Reads errno, so no other system call may come between the failing one and this check.
  if (!systemCallResult) FireError(DatagramErrorCode(errno));
  return systemCallResult;
}

void UDPSocket::FireError(SocketErrorCode code) {
  RecordError(code);
  FireEvents();
}

void UDPSocket::FireEvents() {
  // Events that cannot be raised now keep their bits in pending_ for a later call.
  if (EventsHeld() || ExceptionPending()) return;
  Ref<> keepAlive = HoldOwner();
  if (TakePending(kSocketDataAvailable)) {
    delegate_.SocketDataReceived(this);
  } else if (TakePending(kSocketError)) {
    // Cleared before the call, because the handler may reopen the socket, and clearing afterwards
    // would unbind the new one.
    connected_ = false;
    delegate_.SocketError(this, lastError_);
  } else if (TakePending(kSocketSendComplete)) {
    delegate_.SocketSendComplete(this);
  }
}

}  // namespace duzevu
