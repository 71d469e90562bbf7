// The class SocketCore, from which TCPSocket and UDPSocket derive.

#include <algorithm>

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/names.h"
#include "net/interfaces.h"
#include "net/socket_classes.h"

namespace duzevu {
namespace {

Event<void()> sDataAvailable{SocketCoreClass};
Event<void()> sError{SocketCoreClass};
Event<void(uint8_t)> sSendComplete{SocketCoreClass};

// Null for a null object and for one that holds no socket, so the functions below cover both cases
// with one test and then answer 0 or do nothing.
SocketCore* SocketOf(SocketCoreControl* object) { return object ? object->socket.get() : nullptr; }

}  // namespace

ObjectDefinition* SocketCoreClass() {
  return DefineClass<SocketCoreControl>("SocketCore", [](auto& table) {
    table.Finalizer(LINK(SocketCoreFinalizer));
    table.Event(sDataAvailable, "DataAvailable");
    table.Event(sError, "Error");
    table.Event(sSendComplete, "SendComplete", "userAborted as Boolean");
    table.Constant("NoError", kNoSocketError);
    AddSocketErrorConstants(table);
    table.Property("Port", integerType, LINK(SocketPortGetter), LINK(SocketPortSetter));
    table.Property("LocalAddress", stringType, LINK(socketLocalAddressGetter));
    table.Property("LastErrorCode", integerType, LINK(socketLastErrorCode));
    table.Property("IsConnected", booleanType, LINK(SocketIsConnected));
    // A plain field without accessors: InterfaceIndexOf reads it afresh on each call, so a changed
    // interface counts from the next use on.
    table.Field("NetworkInterface", NetworkInterfaceClass, &SocketCoreControl::networkInterface);
    table.Property("Handle", integerType, LINK(SocketGetHandle));
    table.Sub("Close", LINK(socketClose));
    table.Sub("Poll", LINK(socketPoll));
    table.Sub("Purge", LINK(SocketPurge));
    table.Sub("Connect", LINK(SocketConnect));
    AddRelocEntryLater("DebuggerSocketCount", AsCode(DebuggerSocketCount));
    AddRelocEntryLater("DebuggerSocketLookup", AsCode(DebuggerSocketLookup));
  });
}

// Takes a null object too, and treats it like one for which no interface has been chosen.
int32_t InterfaceIndexOf(const SocketCoreControl* object) {
  return object && object->networkInterface ? object->networkInterface->index : kDefaultInterface;
}

// The socket's queue hands out untagged bytes, and this is where they get their encoding.
stringStorage* ReceivedText(string bytes, TextEncodingObject* encoding) {
  return std::move(bytes).Tagged(GetEncodingFromTEObject(encoding)).ExtractStringStorage();
}

// One adapter serves all language objects; its methods find the object to notify through the
// socket they are given. As constinit, it is ready before any dynamic initialization runs.
LanguageSocketEvents& TheLanguageSocketEvents() {
  static constinit LanguageSocketEvents events;
  return events;
}

void LanguageSocketEvents::DataAvailable(SocketCore* socket) { sDataAvailable.Fire(socket->LanguageObject()); }

void LanguageSocketEvents::SendComplete(SocketCore* socket, bool userAborted) {
  sSendComplete.Fire(socket->LanguageObject(), userAborted);
}

void LanguageSocketEvents::Error(SocketCore* socket) { sError.Fire(socket->LanguageObject()); }

}  // namespace duzevu

using namespace duzevu;

void SocketCoreCtor(SocketCoreControl*) {}

void SocketCoreFinalizer(SocketCoreControl* self) { DestroyMembersLast(self); }

// The port really bound comes before the one asked for. With Port set to 0 and the system choosing
// 50000, this reads 50000 while the socket is bound, and 0 when it is not.
int32_t SocketPortGetter(SocketCoreControl* ctl) {
  Require(ctl, "ctl");
  Require(ctl->socket.get(), "ctl->socket");
  std::optional<uint16_t> bound = ctl->socket->ActualPortBoundTo();
  return bound ? *bound : ctl->port;
}

// Takes any number and leaves a bound socket alone. On a TCPSocket 70000 is stored here without
// complaint, and InvalidPortError comes only from Connect or Listen.
void SocketPortSetter(SocketCoreControl* ctl, intptr_t, int32_t port) {
  Require(ctl, "ctl");
  ctl->port = port;
}

stringStorage* socketLocalAddressGetter(SocketCoreControl* self) {
  if (!self) return nullptr;
  return ConvertIntegerQuadToString(GetLocalIPAddress(InterfaceIndexOf(self))).ExtractStringStorage();
}

// 0 equals kNoSocketError, so an object without a socket reads as free of errors. SocketHadError
// relies on this.
int32_t socketLastErrorCode(SocketCoreControl* self) { return SocketOf(self) ? self->socket->LastErrorCode() : 0; }

uint8_t SocketIsConnected(SocketCoreControl* self) { return SocketOf(self) && self->socket->IsConnected(); }

int32_t SocketGetHandle(SocketCoreControl* self) { return SocketOf(self) ? self->socket->GetHandle() : 0; }

int32_t socketGetEvents(SocketCoreControl* self) { return SocketOf(self) ? self->socket->GetEvents() : 0; }

void socketClose(SocketCoreControl* self) {
  if (SocketOf(self)) self->socket->Close();
}

void socketPoll(SocketCoreControl* self) {
  if (SocketOf(self)) self->socket->Poll();
}

void SocketPurge(SocketCoreControl* self) {
  if (SocketOf(self)) self->socket->Purge();
}

// One Connect serves both subclasses, and an object of neither is left alone. The stream branch
// clears the old error code itself, since it must poll the old connection first.
void SocketConnect(SocketCoreControl* self) {
  if (auto* stream = DynamicCast<SocketControl>(self, TCPSocketClass())) return ConnectTCPSocket(stream);
  if (auto* datagrams = DynamicCast<UDPSocketControl>(self, UDPSocketClass())) {
    if (self->socket) self->socket->ForgetErrorCode();
    UDPSocketBind(datagrams);
  }
}

// The member pointer serves as the predicate: only sockets with a language object count, not the
// library's own. DebuggerSocketLookup must filter alike, or its indexes would not run from 0 to
// this count less one.
int32_t DebuggerSocketCount() { return std::ranges::count_if(SocketList(), &SocketCore::LanguageObject); }

RuntimeObject* DebuggerSocketLookup(void*, int32_t index) {
  for (SocketCore* socket : SocketList()) {
    // The index falls only at sockets that have an object, as && stops before it at the others.
    // With A, a library socket and B in the list, index 1 drops to 0 at A, passes over the second
    // and returns B.
    if (socket->LanguageObject() && index-- == 0) return Retained(socket->LanguageObject());
  }
  return nullptr;
}
