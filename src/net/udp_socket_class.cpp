// The classes UDPSocket and Datagram.

#include <algorithm>

#include "base/placement.h"
#include "base/real_to_integer.h"
#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/exceptions/raise.h"
#include "net/socket_classes.h"
#include "net/udp_socket.h"
#include "text/fields.h"
#include "text/number_parsing.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {
namespace {

// Null both for Nil and for an object without a socket, so callers need one test for the two.
UDPSocket* SocketOf(UDPSocketControl* object) {
  return object ? static_cast<UDPSocket*>(object->socket.get()) : nullptr;
}

// Without a port of its own, a packet goes to the one in "host:port", or else to the socket's Port.
void WritePacket(UDPSocketControl* self, string address, int64_t port, const string& data) {
  if (!SocketOf(self)) return;
  if (port == 0 && countFields(address, ":") == 2) {
    // The port must be read before the next line cuts it off the address. It is held in 64 bits:
    // 4294967376 cast straight to 32 bits would become port 80, but clamped it is 2147483647,
    // which Send refuses.
    port = Trunc64(StringValHelper(nthField(address, ":", 2)));
    address = nthField(address, ":", 1);
  } else if (port == 0) {
    port = self->port;
  }
  // A number beyond an Integer stays beyond every port.
  SocketOf(self)->Send({address, static_cast<int32_t>(std::clamp<int64_t>(port, INT32_MIN, INT32_MAX)), data});
}

}  // namespace

ObjectDefinition* UDPSocketClass() {
  return DefineClass<UDPSocketControl>("UDPSocket", SocketCoreClass, [](auto& table) {
    table.Initializer(LINK(RuntimeUDPSocketConstructor));
    table.Finalizer(LINK(RuntimeUDPSocketDestructor));
    // The argument is the field's offset, which the getter uses to read the object's own copy. The
    // property can therefore be read before the socket is bound. The setter ignores the offset and
    // names the field itself.
    table.Property("RouterHops", integerType, LINK(intGetter), LINK(UDPSocketRouterHops))
        .Argument(OffsetOf(&UDPSocketControl::routerHops));
    table.Property("SendToSelf", booleanType, LINK(boolGetter), LINK(UDPSocketSetLoopback))
        .Argument(OffsetOf(&UDPSocketControl::sendToSelf));
    table.Property("PacketsAvailable", integerType, LINK(PacketsAvailableGetter));
    table.Property("BroadcastAddress", stringType, LINK(UDPSocketGetBroadcast));
    table.Property("PacketsLeftToSend", integerType, LINK(UDPSocketPacketsLeftToSend));
    table.Function("JoinMulticastGroup", booleanType, LINK(SocketJoinMulticastGroup), Param("Group", stringType));
    table.Sub("LeaveMulticastGroup", LINK(SocketLeaveMulticastGroup), Param("Group", stringType));
    table.Sub("Write", LINK(UDPSocketWrite), Param("Address", stringType), Param("Data", stringType));
    table.Sub("Write", LINK(UDPSocketWriteDatagram), Param("data", DatagramClassLookup));
    table.Function("Read", DatagramClassLookup, LINK(UDPReadDatagram), Optional("encoding", TextEncodingClass));
  });
}

DUZEVU_START_UP_CODE ObjectDefinition* DatagramClassLookup() {
  return DefineClass<DatagramObject>("Datagram", [](auto& table) {
    table.Finalizer(LINK(RuntimeDatagramFinalizer));
    table.Field("Address", stringType, &DatagramObject::address);
    table.Field("Data", stringType, &DatagramObject::data);
    // Stored unchecked. Only sending tests the range, and there 0 means that the address or the
    // socket supplies the port.
    table.Field("Port", integerType, &DatagramObject::port);
  });
}

}  // namespace duzevu

using namespace duzevu;

void UDPSocketCtor(UDPSocketControl*) {}

void RuntimeUDPSocketConstructor(UDPSocketControl* self) {
  self->socket = CreateUDPSocket(self, TheLanguageSocketEvents());
  // These defaults live in the object alone until UDPSocketBind hands them to the descriptor.
  self->routerHops = 1;
  self->sendToSelf = true;
}

void RuntimeUDPSocketDestructor(UDPSocketControl* self) { DestroyMembersLast(self); }

void RuntimeDatagramFinalizer(DatagramObject* d) { DestroyMembersLast(d); }

// Opens the socket on the object's Port, then applies the stored options, since they belong to the
// descriptor and Open has just made a new one.
void UDPSocketBind(UDPSocketControl* self) {
  UDPSocket* socket = SocketOf(self);
  if (!socket) return;
  // Open and both option calls can raise events, whose handlers may release the last other
  // reference to the object, and the socket with it.
  Ref<UDPSocketControl> keepAlive(self);
  socket->Open(self->port);
  if (socket->IsConnected() && !ExceptionPending()) socket->SetMulticastLoopback(self->sendToSelf);
  // Tested again because setting the loopback can itself fail, which unbinds the socket or leaves
  // an exception pending. Going on would raise a second error for the same bind.
  if (socket->IsConnected() && !ExceptionPending()) socket->SetMulticastTTL(self->routerHops);
}

uint8_t UDPSocketIsBound(UDPSocketControl* self) { return SocketIsConnected(self); }

// The field is written first: the socket call may raise Error, and its handler may destroy the
// object. With no descriptor open the socket call does nothing, and the stored value waits for
// UDPSocketBind.
void UDPSocketRouterHops(UDPSocketControl* self, intptr_t, int32_t hops) {
  if (self) self->routerHops = hops;
  if (UDPSocket* socket = SocketOf(self)) socket->SetMulticastTTL(hops);
}

// Stores before it calls the socket, for the same reason as UDPSocketRouterHops.
void UDPSocketSetLoopback(UDPSocketControl* self, intptr_t, uint8_t on) {
  if (self) self->sendToSelf = on;
  if (UDPSocket* socket = SocketOf(self)) socket->SetMulticastLoopback(on);
}

// Answers 0 for Nil too, which UDPReadDatagram relies on as its only test of the object.
int32_t PacketsAvailableGetter(UDPSocketControl* self) {
  return SocketOf(self) ? SocketOf(self)->PacketsAvailable() : 0;
}

int32_t UDPSocketPacketsLeftToSend(UDPSocketControl* ctl) {
  return Verify(ctl, "ctl") && SocketOf(ctl) ? SocketOf(ctl)->PacketsLeftToSend() : 0;
}

stringStorage* UDPSocketGetBroadcast(UDPSocketControl* self) {
  return SocketOf(self) ? SocketOf(self)->GetBroadcastAddress().ExtractStringStorage() : nullptr;
}

uint8_t SocketJoinMulticastGroup(UDPSocketControl* self, stringStorage* group) {
  return SocketOf(self) && SocketOf(self)->JoinMulticastGroup(group);
}

void SocketLeaveMulticastGroup(UDPSocketControl* self, stringStorage* group) {
  if (UDPSocket* socket = SocketOf(self)) socket->LeaveMulticastGroup(group);
}

void UDPSocketWrite(UDPSocketControl* self, stringStorage* address, stringStorage* data) {
  // Port 0 leaves the choice of port to WritePacket.
  WritePacket(self, address, 0, data);
}

void UDPSocketWriteDatagram(UDPSocketControl* self, DatagramObject* datagram) {
  if (datagram) WritePacket(self, datagram->address, datagram->port, datagram->data);
}

DatagramObject* UDPReadDatagram(UDPSocketControl* self, TextEncodingObject* encoding) {
  // From here on a socket exists and its queue holds a packet, so the result of Read can be
  // dereferenced without a test.
  if (PacketsAvailableGetter(self) == 0) return nullptr;
  auto datagram = NewInstance<DatagramObject>(DatagramClassLookup());
  // The object is made before the packet is taken, so that a failure here leaves the packet in the
  // queue.
  if (!datagram) return nullptr;
  Datagram packet = *SocketOf(self)->Read();
  TextEncoding tag = GetEncodingFromTEObject(encoding);
  // The address was received as ASCII but gets the caller's encoding, just as the data does.
  datagram->address = std::move(packet.address).Tagged(tag);
  datagram->data = std::move(packet.data).Tagged(tag);
  datagram->port = packet.port;
  // The caller takes over the reference.
  return datagram.Detach();
}
