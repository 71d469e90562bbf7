// The class TCPSocket, and what plug-ins may do with one.

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/exceptions/raise.h"
#include "net/socket_classes.h"
#include "values/stream_interfaces.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {
namespace {

Event<void()> sConnected{TCPSocketClass};
Event<uint8_t(int32_t, int32_t)> sSendProgress{TCPSocketClass};

// Plug-ins hand in objects of any class. Null unless it is a TCPSocket.
SocketControl* AsTCPSocket(RuntimeObject* object) { return DynamicCast<SocketControl>(object, TCPSocketClass()); }

// For calls that demand a socket, where most accessors below answer 0 or null without one.
TCPSocket& RequireStream(SocketControl* ctl) {
  Require(ctl, "ctl");
  Require(ctl->socket.get(), "ctl->socket");
  return *StreamOf(ctl);
}

// Gives the old connection a last poll, and returns whether a new one can start.
bool PrepareForConnection(SocketControl* self) {
  // Callers use StreamOf without a check of their own once this function has returned true.
  if (!StreamOf(self)) return false;
  // Starting anew discards the queues, so events that are already due have to reach the program
  // now.
  if (self->socket->HasFiredEvents()) self->socket->Poll();
  // The poll runs the program's handlers. An exception from one of them calls off the new
  // connection, and the old error code stays readable.
  if (ExceptionPending()) return false;
  // Comes after the poll, which may itself record an error; cleared any earlier, that code would
  // pass for one of the new connection.
  self->socket->ForgetErrorCode();
  return true;
}

}  // namespace

ObjectDefinition* TCPSocketClass() {
  // SocketCoreClass as the base brings Port, Close, Poll and Connect. The inherited Connect finds
  // its way back here through ConnectTCPSocket.
  return DefineClass<SocketControl>("TCPSocket", SocketCoreClass, [](auto& table) {
    auto encoding = Optional("encoding", TextEncodingClass);
    table.Initializer(LINK(RuntimeSocketConstructor));
    table.Finalizer(LINK(RuntimeSocketDestructor));
    table.Implements(ReadableInterface);
    table.Implements(WriteableInterface);
    table.Event(sConnected, "Connected");
    table.Event(sSendProgress, "SendProgress", "bytesSent as Integer, bytesLeft as Integer", "Boolean");
    table.Field("Address", stringType, &SocketControl::address);
    table.Property("RemoteAddress", stringType, LINK(socketRemoteAddressGetter));
    table.Property("BytesAvailable", integerType, LINK(SocketBytesAvailable));
    table.Property("BytesLeftToSend", integerType, LINK(TCPSocketBytesLeftToSend));
    table.Sub("Listen", LINK(SocketListen));
    table.Function("Read", stringType, LINK(socketRead), Param("byteCount", integerType), encoding);
    table.Function("ReadAll", stringType, LINK(SocketReadAll), encoding);
    table.Sub("Write", LINK(SocketWrite), Param("Text", stringType));
    table.Sub("Disconnect", LINK(SocketDisconnect));
    table.Function("Lookahead", stringType, LINK(socketLookahead), encoding);
    table.Function("EOF", booleanType, LINK(TCPSocketEof));
    // ReadError and WriteError share one function, so each also reports a failure of the other
    // direction.
    table.Function("ReadError", booleanType, LINK(SocketHadError));
    table.Sub("Flush", LINK(TCPSocketFlush));
    table.Function("WriteError", booleanType, LINK(SocketHadError));
  });
}

void ConnectTCPSocket(SocketControl* object) {
  // Both the last poll and Connect can run handlers, and one of those may drop the program's last
  // reference to the object.
  Ref<SocketControl> keepAlive(object);
  if (!PrepareForConnection(object)) return;
  // In UTF-8, since a name in another script would not survive ASCII.
  string address = object->address.GetUTF8String();
  // The literal address spares localhost a name lookup. The port is the field, not what
  // SocketPortGetter reports, so a port the system once chose is not asked for again.
  StreamOf(object)->Connect(address.Matches("localhost") ? "127.0.0.1" : address, object->port);
}

void LanguageSocketEvents::SocketConnected(TCPSocket* socket) { sConnected.Fire(socket->LanguageObject()); }

bool LanguageSocketEvents::SocketSendProgress(TCPSocket* socket, uint32_t bytesSent, uint32_t bytesLeft) {
  // Asked after Fire, since the handler is what may raise. A handler that failed gives no answer
  // to trust, so the sending goes on; a true result discards the unsent bytes, and SendComplete
  // then reports userAborted.
  return sSendProgress.Fire(socket->LanguageObject(), bytesSent, bytesLeft) && !ExceptionPending();
}

void LanguageSocketEvents::SocketListed(TCPSocket* socket) {
  auto* object = static_cast<SocketControl*>(socket->LanguageObject());
  // The object refers to itself, a deliberate cycle that keeps it alive while its socket is
  // listed. Without SocketDelisted to break it, the object would never be freed.
  object->listed = Ref<>(object);
}

void LanguageSocketEvents::SocketDelisted(TCPSocket* socket) {
  // Taken out first: the last reference may finalize the object, and the socket with it.
  Ref<> last = std::move(static_cast<SocketControl*>(socket->LanguageObject())->listed);
}

}  // namespace duzevu

using namespace duzevu;

void TCPSocketCtor(SocketControl*) {}

// The object holds the socket, and the socket points back to the object. The adapter has static
// storage, as it must outlive the sockets that refer to it.
void RuntimeSocketConstructor(SocketControl* self) { self->socket = CreateTCPSocket(self, TheLanguageSocketEvents()); }

void RuntimeSocketDestructor(SocketControl* self) { DestroyMembersLast(self); }

void SocketListen(SocketControl* self) {
  // Needed for the same reason as in ConnectTCPSocket: handlers run before this returns.
  Ref<SocketControl> keepAlive(self);
  if (PrepareForConnection(self)) StreamOf(self)->Listen(self->port);
}

// Without a connection nothing happens. Otherwise the program gets an Error with code 102, the one
// for a lost connection.
void SocketDisconnect(SocketControl* self) {
  if (TCPSocket* socket = StreamOf(self)) socket->Disconnect();
}

// Reading this property can run the Error handler, because GetRemoteAddress raises a failure of
// the system call as an event.
stringStorage* socketRemoteAddressGetter(SocketControl* self) {
  TCPSocket* socket = StreamOf(AsTCPSocket(self));
  return socket ? socket->GetRemoteAddress().ExtractStringStorage() : nullptr;
}

int32_t SocketBytesAvailable(SocketControl* self) { return StreamOf(self) ? StreamOf(self)->BytesAvailable() : 0; }

int32_t TCPSocketBytesLeftToSend(SocketControl* ctl) {
  Require(ctl, "ctl");
  return StreamOf(ctl) ? StreamOf(ctl)->BytesLeftToSend() : 0;
}

// The count is in bytes, not characters: with 3 bytes queued, 10 returns those 3, and 1 can split
// a two-byte UTF-8 character between two reads.
stringStorage* socketRead(SocketControl* self, int32_t byteCount, TextEncodingObject* encoding) {
  return StreamOf(self) ? ReceivedText(StreamOf(self)->ReadData(byteCount), encoding) : nullptr;
}

stringStorage* SocketReadAll(SocketControl* self, TextEncodingObject* encoding) {
  return StreamOf(self) ? ReceivedText(StreamOf(self)->ReadDataAll(), encoding) : nullptr;
}

// The bytes stay queued, so the next read returns them again.
stringStorage* socketLookahead(SocketControl* self, TextEncodingObject* encoding) {
  return StreamOf(self) ? ReceivedText(StreamOf(self)->Lookahead(), encoding) : nullptr;
}

// Text written before Connect or Listen is lost, as both begin by emptying the queues. Text
// written while the connection is still being made waits for it.
void SocketWrite(RuntimeObject* self, stringStorage* text) {
  if (TCPSocket* socket = StreamOf(AsTCPSocket(self))) socket->SendData(text);
}

// Handlers run during the wait, but no reference is needed here: Flush holds the owner itself.
void TCPSocketFlush(SocketControl* ctl) { RequireStream(ctl).Flush(); }

// A closed connection is not enough: with 5 bytes still unread this stays false until they are
// taken.
uint8_t TCPSocketEof(SocketControl* ctl) { return RequireStream(ctl).AtEnd(); }

uint8_t SocketHadError(SocketControl* self) { return socketLastErrorCode(self) != 0; }

// Overwrites the object's own Address and Port, so a later Connect by the program goes to the same
// place.
void socketDirectConnect(RuntimeObject* object, stringStorage* address, int32_t port) {
  SocketControl* self = AsTCPSocket(object);
  if (!self) return;
  self->address = address;
  self->port = port;
  ConnectTCPSocket(self);
}

void pluginSocketListen(RuntimeObject* object) { SocketListen(AsTCPSocket(object)); }

// Plug-ins cannot name an encoding, so the tag is whatever GetEncodingFromTEObject gives for null.
stringStorage* pluginSocketRead(RuntimeObject* object, int32_t byteCount) {
  return socketRead(AsTCPSocket(object), byteCount, nullptr);
}

stringStorage* pluginSocketReadAll(RuntimeObject* object) { return SocketReadAll(AsTCPSocket(object), nullptr); }

stringStorage* pluginSocketLookahead(RuntimeObject* object) { return socketLookahead(AsTCPSocket(object), nullptr); }
