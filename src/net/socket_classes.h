// The language's socket classes: their records, and the functions through which sockets raise their events.

#pragma once

#include <memory>

#include "duzevu/sockets.h"
#include "net/network_classes.h"
#include "net/tcp_socket.h"
#include "net/udp_socket.h"

namespace duzevu {

// Members go in the reverse of their order here, and a subclass's before these: the socket closes before the network
// interface is let go.
struct SocketCoreControl : RuntimeObject {
  Ref<NetworkInterfaceObject> networkInterface;
  std::unique_ptr<SocketCore> socket;  // null in a plain SocketCore
  int32_t port;
};

struct SocketControl : SocketCoreControl {
  string address;
  Ref<> listed;  // the object itself, while its socket is listed: a program need not hold a connection it started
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

// Received bytes as the result of an exported function: tagged with the encoding, if any, and never converted.
stringStorage* ReceivedText(string bytes, TextEncodingObject* encoding);

// The one delegate of every TCPSocket and UDPSocket object: it raises the socket's notifications as the events of
// the socket's language object, and keeps a listed socket's object alive in the object itself, so all sockets share it.
class LanguageSocketEvents final : public TCPSocketDelegate, public UDPSocketDelegate {
 public:
  void SocketConnected(TCPSocket* socket) override;
  void SocketDataReceived(TCPSocket* socket) override { DataAvailable(socket); }
  void SocketSendComplete(TCPSocket* socket, bool userAborted) override { SendComplete(socket, userAborted); }
  void SocketError(TCPSocket* socket, int32_t) override { Error(socket); }
  bool SocketSendProgress(TCPSocket* socket, uint32_t bytesSent, uint32_t bytesLeft) override;
  bool ForgetsStateAfterError() const override { return true; }
  void SocketListed(TCPSocket* socket) override;
  void SocketDelisted(TCPSocket* socket) override;

  void SocketDataReceived(UDPSocket* socket) override { DataAvailable(socket); }
  void SocketSendComplete(UDPSocket* socket) override { SendComplete(socket, false); }
  void SocketError(UDPSocket* socket, int32_t) override { Error(socket); }

 private:
  static void DataAvailable(SocketCore* socket);
  static void SendComplete(SocketCore* socket, bool userAborted);
  static void Error(SocketCore* socket);
};

LanguageSocketEvents& TheLanguageSocketEvents();

// Nil after raising: no handler, or a Nil from it, is a NilObjectException.
Ref<SocketControl> ServerSocketFireAddSocketEvent(ServerSocketControl* object);

}  // namespace duzevu
