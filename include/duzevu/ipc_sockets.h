// IPCSocket: a connection between two processes through the socket file at Path. It reads, writes and fails as a
// TCPSocket does (see sockets.h), but does not keep itself alive.

#ifndef DUZEVU_IPC_SOCKETS_H
#define DUZEVU_IPC_SOCKETS_H

#include "duzevu/encodings.h"
#include "duzevu/objects.h"

DUZEVU_OPAQUE(IPCSocketControl);

// Make the socket and its events, and drop them with the path.
DUZEVU_API void IPCSocketInitializer(IPCSocketControl* obj);
DUZEVU_API void IPCSocketFinalizer(IPCSocketControl* obj);

// Both close the socket first. An empty Path is Error 106.
DUZEVU_API void IPCSocketConnect(IPCSocketControl* ctl);
// Takes one connection. Any file at the path is Error 105.
DUZEVU_API void IPCSocketListen(IPCSocketControl* ctl);
// Like any Error, it removes the socket file unless someone listens there.
DUZEVU_API void IPCSocketClose(IPCSocketControl* ctl);
// Moves the data that is waiting and raises the events that are due.
DUZEVU_API void IPCSocketPoll(IPCSocketControl* ctl);

// Whether the socket is connected, and the descriptor under it.
DUZEVU_API uint8_t IPCSocketIsConnected(IPCSocketControl* ctl);
DUZEVU_API int32_t IPCSocketGetHandle(IPCSocketControl* ctl);
// It stays until the next Connect, Listen or Close.
DUZEVU_API int32_t IPCSocketLastErrorGetter(IPCSocketControl* ctl);
// ReadError and WriteError: true from an Error until LastErrorCode has been read as 0.
DUZEVU_API uint8_t IPCSocketHadError(IPCSocketControl* ctl);

// What has arrived: the count, up to a count of bytes, all of it, or all of it left in place; tagged with the encoding.
DUZEVU_API int32_t IPCSocketBytesAvailable(IPCSocketControl* ctl);
DUZEVU_API stringStorage* IPCSocketRead(IPCSocketControl* ctl, int32_t byteCount, TextEncodingObject* encoding);
DUZEVU_API stringStorage* IPCSocketReadAll(IPCSocketControl* ctl, TextEncodingObject* encoding);
DUZEVU_API stringStorage* IPCSocketLookahead(IPCSocketControl* ctl, TextEncodingObject* encoding);
// Whether the socket is not connected and nothing is left to read.
DUZEVU_API uint8_t IPCSocketEOF(IPCSocketControl* ctl);

// Queues the bytes and counts those not yet sent; Flush sends them before it returns, unless the connection fails.
DUZEVU_API void IPCSocketWrite(IPCSocketControl* ctl, stringStorage* text);
DUZEVU_API int32_t IPCSocketBytesLeftToSend(IPCSocketControl* ctl);
DUZEVU_API void IPCSocketFlush(IPCSocketControl* ctl);

#endif
