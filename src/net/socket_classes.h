// The language's socket classes: their records, and the functions through which sockets raise their events.

#pragma once

#include <memory>

#include "duzevu/sockets.h"
#include "net/network_classes.h"
#include "net/tcp_socket.h"

namespace duzevu {

struct SocketCoreControl : RuntimeObject {
  std::unique_ptr<SocketCore> socket;  // null in a plain SocketCore
  int32_t port;
  int32_t lastErrorCode;
  Ref<NetworkInterfaceObject> networkInterface;
};

struct SocketControl : SocketCoreControl {
  string address;
};

// To the language it is no SocketCore, but its socket reads the same fields.
struct ServerSocketControl : SocketControl {
  int32_t minimumSocketsAvailable;
  int32_t maximumSocketsConnected;
};

struct UDPSocketControl : SocketCoreControl {
  int32_t routerHops;
  uint8_t sendToSelf;
};

struct DatagramObject : RuntimeObject {
  string address;
  string data;
  int32_t port;
};

ObjectDefinition* SocketCoreClass();
ObjectDefinition* TCPSocketClass();
ObjectDefinition* ServerSocketClass();
ObjectDefinition* UDPSocketClass();
ObjectDefinition* DatagramClassLookup();
ObjectDefinition* IPCSocketClass();

// Null for Nil, and for an object without a socket.
inline TCPSocket* StreamOf(SocketControl* object) {
  return object ? static_cast<TCPSocket*>(object->socket.get()) : nullptr;
}

// Of the object's NetworkInterface; without either, the default one.
int32_t InterfaceIndexOf(const SocketCoreControl* object);

// The Connect method, for a TCPSocket.
void ConnectTCPSocket(SocketControl* object);

// What the finalizers share. No event is raised.
void ReleaseSocketFields(SocketCoreControl* object);

// Received bytes as the result of an exported function: tagged with the encoding, if any, and never converted.
stringStorage* ReceivedText(string bytes, TextEncodingObject* encoding);

// These do nothing for Nil.
void socketFireConnectedEvent(SocketControl* object);
void socketFireDataReceivedEvent(SocketCoreControl* object);
void socketFireSendCompleteEvent(SocketCoreControl* object, bool userAborted);
// Whether the handler cancels the sending.
bool socketFireSendProgressEvent(SocketControl* object, uint32_t bytesSent, uint32_t bytesLeft);
// The socket's last error becomes LastErrorCode first.
void socketFireErrorEvent(SocketCoreControl* object);
// Nil after raising: no handler, or a Nil from it, is a NilObjectException.
Ref<SocketControl> ServerSocketFireAddSocketEvent(ServerSocketControl* object);
void ServerSocketFireErrorEvent(ServerSocketControl* object, int32_t code);

}  // namespace duzevu
