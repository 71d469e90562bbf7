// TCP, server and UDP sockets. They work, and raise their events, in each pass of the loop and inside the calls below.
// A failure is never an exception: it leaves a code in LastErrorCode and raises the Error event.
//
//   100  no socket can be opened              106  the socket is not bound, or has no path
//   102  the connection is lost or closed     107  the port or address may not be used
//   103  unknown, unreachable or refusing     108  the system is out of memory or descriptors
//   105  the address is in use
//
// Any other code is an errno value; one from 100 to 108 is reported plus 1000.

#ifndef DUZEVU_SOCKETS_H
#define DUZEVU_SOCKETS_H

#include "duzevu/arrays.h"
#include "duzevu/encodings.h"
#include "duzevu/objects.h"

DUZEVU_OPAQUE(SocketCoreControl);    // a SocketCore, or any of the next three
DUZEVU_OPAQUE(SocketControl);        // a TCPSocket
DUZEVU_OPAQUE(ServerSocketControl);  // a ServerSocket
DUZEVU_OPAQUE(UDPSocketControl);     // a UDPSocket
DUZEVU_OPAQUE(DatagramObject);

// The bits of socketGetEvents.
enum {
  kSocketConnected = 1,
  kSocketError = 2,
  kSocketDataAvailable = 4,
  kSocketSendComplete = 8,
  kSocketAddSocket = 16,
  kSocketSendProgress = 32
};

// Constructors with nothing to do: the classes' hooks have made the socket.
DUZEVU_API void SocketCoreCtor(SocketCoreControl* self);
DUZEVU_API void TCPSocketCtor(SocketControl* self);
DUZEVU_API void UDPSocketCtor(UDPSocketControl* self);
// Drops the socket and the network interface.
DUZEVU_API void SocketCoreFinalizer(SocketCoreControl* self);

// ---- SocketCore ----

// Closes the socket, and then connects a TCPSocket or binds a UDPSocket. Looking a name up blocks the program.
DUZEVU_API void SocketConnect(SocketCoreControl* self);
// Discards what is unsent and what is unread.
DUZEVU_API void socketClose(SocketCoreControl* self);
// One step without waiting, and then the events.
DUZEVU_API void socketPoll(SocketCoreControl* self);
// Discards what is unread.
DUZEVU_API void SocketPurge(SocketCoreControl* self);

// While the socket is open, the local port. Otherwise the one that was set, for the next Connect or Listen.
DUZEVU_API int32_t SocketPortGetter(SocketCoreControl* ctl);
DUZEVU_API void SocketPortSetter(SocketCoreControl* ctl, intptr_t argument, int32_t port);
// The address of the socket's NetworkInterface, or of the first one.
DUZEVU_API stringStorage* socketLocalAddressGetter(SocketCoreControl* self);
// The code of the last failure, and whether the socket is connected.
DUZEVU_API int32_t socketLastErrorCode(SocketCoreControl* self);
DUZEVU_API uint8_t SocketIsConnected(SocketCoreControl* self);
// The descriptor, or -1.
DUZEVU_API int32_t SocketGetHandle(SocketCoreControl* self);

// ---- TCPSocket. One that is connecting, connected or listening keeps itself alive. ----

// Make the connection's socket, and drop it with the address and the network interface.
DUZEVU_API void RuntimeSocketConstructor(SocketControl* self);
DUZEVU_API void RuntimeSocketDestructor(SocketControl* self);

// Waits for one connection, and becomes its end.
DUZEVU_API void SocketListen(SocketControl* self);
// Closes a connection and raises Error 102.
DUZEVU_API void SocketDisconnect(SocketControl* self);
// The peer's address, "" without a connection.
DUZEVU_API stringStorage* socketRemoteAddressGetter(SocketControl* self);

// What has been received stays readable after an Error. An encoding tags the bytes and converts nothing.
DUZEVU_API int32_t SocketBytesAvailable(SocketControl* self);
DUZEVU_API stringStorage* socketRead(SocketControl* self, int32_t byteCount, TextEncodingObject* encoding);
DUZEVU_API stringStorage* SocketReadAll(SocketControl* self, TextEncodingObject* encoding);
DUZEVU_API stringStorage* socketLookahead(SocketControl* self, TextEncodingObject* encoding);
// Whether the socket is not connected and nothing is left to read.
DUZEVU_API uint8_t TCPSocketEof(SocketControl* ctl);

// Queues the bytes for the next polls. Does nothing unless the object is a TCPSocket.
DUZEVU_API void SocketWrite(RuntimeObject* self, stringStorage* text);
// The bytes queued and not yet sent.
DUZEVU_API int32_t TCPSocketBytesLeftToSend(SocketControl* ctl);
// Polls this socket alone until all is sent, or a failure discards the rest. No other thread runs meanwhile.
DUZEVU_API void TCPSocketFlush(SocketControl* ctl);
// ReadError and WriteError: whether LastErrorCode is not 0.
DUZEVU_API uint8_t SocketHadError(SocketControl* self);

// ---- ServerSocket. It hands each connection to a TCPSocket that its AddSocket event has supplied beforehand. ----

// A new server wants at least one socket waiting and allows one connection at least; the destructor closes it.
DUZEVU_API void RuntimeServerSocketConstructor(ServerSocketControl* self);
DUZEVU_API void RuntimeServerSocketDestructor(ServerSocketControl* self);

// Starts listening on Port.
DUZEVU_API void ServerSocketListen(ServerSocketControl* self);
// The port stays bound.
DUZEVU_API void ServerSocketStopListening(ServerSocketControl* self);
// Frees the port and the waiting sockets. The active connections go on.
DUZEVU_API void ServerSocketClose(ServerSocketControl* self);
// Whether it listens; a new array of the connected TCPSockets; the listening descriptor.
DUZEVU_API uint8_t serverSocketIsListening(ServerSocketControl* self);
DUZEVU_API RuntimeArray* ServerSocketGetActiveSockets(ServerSocketControl* self);
DUZEVU_API int32_t ServerSocketGetHandle(ServerSocketControl* self);

// While it listens, the port that it is bound to.
DUZEVU_API int32_t ServerSocketPortGetter(ServerSocketControl* ctl);
// These three count from the next Listen. A connection beyond the maximum is closed at once.
DUZEVU_API void ServerSocketPortSetter(ServerSocketControl* ctl, intptr_t argument, int32_t port);
DUZEVU_API void ServerSocketSetMinSockets(ServerSocketControl* self, intptr_t argument, int32_t minimum);
DUZEVU_API void ServerSocketSetMaxSockets(ServerSocketControl* self, intptr_t argument, int32_t maximum);

// ---- UDPSocket and Datagram. After any Error the socket must be bound again. ----

// A new socket sends to itself too, with a time to live of 1; the destructor closes it, and a datagram's finalizer
// empties it.
DUZEVU_API void RuntimeUDPSocketConstructor(UDPSocketControl* self);
DUZEVU_API void RuntimeUDPSocketDestructor(UDPSocketControl* self);
DUZEVU_API void RuntimeDatagramFinalizer(DatagramObject* d);

// Binds to Port, and whether it is bound.
DUZEVU_API void UDPSocketBind(UDPSocketControl* self);
DUZEVU_API uint8_t UDPSocketIsBound(UDPSocketControl* self);

// Send at once: to the datagram's Port, else to the port in "host:port", else to the socket's own Port.
DUZEVU_API void UDPSocketWrite(UDPSocketControl* self, stringStorage* address, stringStorage* data);
DUZEVU_API void UDPSocketWriteDatagram(UDPSocketControl* self, DatagramObject* datagram);
// Always 0, since every packet is sent at once.
DUZEVU_API int32_t UDPSocketPacketsLeftToSend(UDPSocketControl* ctl);
// The oldest packet, or Nil. Empty packets are not kept.
DUZEVU_API DatagramObject* UDPReadDatagram(UDPSocketControl* self, TextEncodingObject* encoding);
// The packets received and not yet read.
DUZEVU_API int32_t PacketsAvailableGetter(UDPSocketControl* self);

// Joining gives whether the group took the socket.
DUZEVU_API uint8_t SocketJoinMulticastGroup(UDPSocketControl* self, stringStorage* group);
DUZEVU_API void SocketLeaveMulticastGroup(UDPSocketControl* self, stringStorage* group);
// The time to live of every packet, not only of those to a group.
DUZEVU_API void UDPSocketRouterHops(UDPSocketControl* self, intptr_t argument, int32_t hops);
// Whether packets to a group come back to this host too.
DUZEVU_API void UDPSocketSetLoopback(UDPSocketControl* self, intptr_t argument, uint8_t on);
// The broadcast address of the socket's network interface.
DUZEVU_API stringStorage* UDPSocketGetBroadcast(UDPSocketControl* self);

// ---- For plug-ins. Those that take any object do nothing unless it is a TCPSocket. ----

// Connect to the address and port, listen, and read as a TCPSocket does, untagged.
DUZEVU_API void socketDirectConnect(RuntimeObject* object, stringStorage* address, int32_t port);
DUZEVU_API void pluginSocketListen(RuntimeObject* object);
DUZEVU_API stringStorage* pluginSocketRead(RuntimeObject* object, int32_t byteCount);
DUZEVU_API stringStorage* pluginSocketReadAll(RuntimeObject* object);
DUZEVU_API stringStorage* pluginSocketLookahead(RuntimeObject* object);
// The events raised since the last call.
DUZEVU_API int32_t socketGetEvents(SocketCoreControl* self);

// ---- For the debugger: the objects whose sockets the loop polls, oldest first. ----

// The count, and a new reference to one of them.
DUZEVU_API int32_t DebuggerSocketCount(void);
// Nil for an index out of range.
DUZEVU_API RuntimeObject* DebuggerSocketLookup(void* unused, int32_t index);

#endif
