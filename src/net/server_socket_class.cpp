// The class ServerSocket.

#include <algorithm>

#include "core/arrays/arrays.h"
#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/exceptions/raise.h"
#include "net/server_pool.h"
#include "net/socket_classes.h"

namespace duzevu {
namespace {

// Both events are defined ahead of the class table, which gives them their names and signatures.
// Firing one needs the language object whose handler is to run.
Event<SocketControl*()> sAddSocket{ServerSocketClass};
Event<void(int32_t)> sError{ServerSocketClass};

// A ServerSocket's own socket only listens: of the notifications it hears none but a failure.
class ServerSocketEvents final : public TCPSocketDelegate {
  void SocketError(TCPSocket* socket, int32_t code) override { sError.Fire(socket->LanguageObject(), code); }
  ServerSocketControl* PoolOwner(TCPSocket* socket) override {
    // The cast holds because sEvents is private to these functions and is given only to the socket
    // that RuntimeServerSocketConstructor makes for a ServerSocketControl.
    return static_cast<ServerSocketControl*>(socket->LanguageObject());
  }
  bool ForgetsStateAfterError() const override { return true; }
};

// One delegate serves every ServerSocket. It has no fields and finds the object concerned through
// the socket, so nothing of one server can reach another.
constinit ServerSocketEvents sEvents;

}  // namespace

ObjectDefinition* ServerSocketClass() {
  return DefineClass<ServerSocketControl>("ServerSocket", [](auto& table) {
    table.Initializer(LINK(RuntimeServerSocketConstructor));
    table.Finalizer(LINK(RuntimeServerSocketDestructor));
    table.Event(sAddSocket, "AddSocket", "", "TCPSocket");
    table.Event(sError, "Error", "ErrorCode as Integer");
    table.Property("Port", integerType, LINK(ServerSocketPortGetter), LINK(ServerSocketPortSetter));
    // The getter is shared between integer properties and learns from the offset which field to
    // read. The setters receive an argument too, but ignore it and name their field themselves.
    table.Property("MinimumSocketsAvailable", integerType, LINK(intGetter), LINK(ServerSocketSetMinSockets))
        .Argument(OffsetOf(&ServerSocketControl::minimumSocketsAvailable));
    table.Property("MaximumSocketsConnected", integerType, LINK(intGetter), LINK(ServerSocketSetMaxSockets))
        .Argument(OffsetOf(&ServerSocketControl::maximumSocketsConnected));
    table.Property("LocalAddress", stringType, LINK(socketLocalAddressGetter));
    table.Property("IsListening", booleanType, LINK(serverSocketIsListening));
    table.Field("NetworkInterface", NetworkInterfaceClass, &ServerSocketControl::networkInterface);
    table.Property("Handle", integerType, LINK(ServerSocketGetHandle));
    table.Sub("Listen", LINK(ServerSocketListen));
    table.Sub("StopListening", LINK(ServerSocketStopListening));
    table.Function("ActiveConnections", ArrayOf(ObjectClass), LINK(ServerSocketGetActiveSockets));
  });
}

Ref<SocketControl> ServerSocketFireAddSocketEvent(ServerSocketControl* object) {
  if (!object) return nullptr;
  // The handler may drop the program's last reference to the server, so one is held here until the
  // event is over.
  Ref<ServerSocketControl> keepAlive(object);
  // The handler's result already carries a reference, which Adopt takes over; counting it again
  // would leak the socket.
  Ref<SocketControl> supplied = Adopt(sAddSocket.Fire(object));
  // An exception raised by the handler also leaves the result empty. It is kept as it is, and a
  // NilObjectException is raised only when nothing else is pending.
  if (!supplied && !ExceptionPending()) RaiseNilObjectException();
  return supplied;
}

}  // namespace duzevu

using namespace duzevu;

void RuntimeServerSocketConstructor(ServerSocketControl* self) {
  // Limits below 1 are lifted to 1 and greater ones kept. This comes before the socket is made,
  // since a ServerSocketPackage reads both limits from the object as it is constructed.
  self->maximumSocketsConnected = std::max(self->maximumSocketsConnected, 1);
  self->minimumSocketsAvailable = std::max(self->minimumSocketsAvailable, 1);
  self->socket = CreateTCPSocket(self, sEvents);
}

// The waiting sockets go, and the port is freed, before the members.
void RuntimeServerSocketDestructor(ServerSocketControl* self) {
  ServerSocketClose(self);
  DestroyMembersLast(self);
}

int32_t ServerSocketPortGetter(ServerSocketControl* ctl) {
  Require(ctl, "ctl");
  Require(ctl->socket.get(), "sock");
  // The stored port is what the program asked for. While the server listens, SocketPortGetter
  // answers instead.
  return serverSocketIsListening(ctl) ? SocketPortGetter(ctl) : ctl->port;
}

void ServerSocketPortSetter(ServerSocketControl* ctl, intptr_t argument, int32_t port) {
  SocketPortSetter(ctl, argument, port);
}

void ServerSocketSetMinSockets(ServerSocketControl* self, intptr_t, int32_t minimum) {
  // Only the record changes here. A pool works with its own copy of the minimum, which Renew reads
  // from this field.
  if (self) self->minimumSocketsAvailable = minimum;
}

void ServerSocketSetMaxSockets(ServerSocketControl* self, intptr_t, int32_t maximum) {
  if (self) self->maximumSocketsConnected = maximum;
  if (TCPSocket* socket = StreamOf(self)) socket->Pool()->SetMaxNumberOfConnections(maximum);
}

uint8_t serverSocketIsListening(ServerSocketControl* self) {
  return StreamOf(self) && StreamOf(self)->IsServerListening();
}

int32_t ServerSocketGetHandle(ServerSocketControl* self) { return SocketGetHandle(self); }

void ServerSocketListen(ServerSocketControl* self) {
  // The port is read from the record at the moment of the call. An object without a socket, like
  // Nil, makes this do nothing.
  if (TCPSocket* socket = StreamOf(self)) socket->Listen(self->port);
}

void ServerSocketStopListening(ServerSocketControl* self) {
  if (TCPSocket* socket = StreamOf(self)) socket->StopListening();
}

void ServerSocketClose(ServerSocketControl* self) { socketClose(self); }

RuntimeArray* ServerSocketGetActiveSockets(ServerSocketControl* self) {
  TCPSocket* socket = StreamOf(self);
  if (!socket || !Verify(socket->Pool(), "server")) return nullptr;
  Ref<RuntimeArray> connections = NewArray(kArrayObject);
  // Members are appended as they connect and erased in place, so the array runs from the oldest
  // connection to the newest: if B closes among A, B and C, it holds A and C.
  for (TCPSocket* member : socket->Pool()->ActiveSockets()) {
    // A failure to make the array or to append the previous element ends the loop, and the local
    // reference then frees the partial array.
    if (ExceptionPending()) return nullptr;
    // The pool has no reference to its members, so one is taken here before the object goes into
    // the array.
    AppendElement(connections.get(), Ref<>(member->LanguageObject()));
  }
  return connections.Detach();
}
