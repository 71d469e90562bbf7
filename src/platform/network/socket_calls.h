// Opening sockets and moving bytes through them. A call that fails returns false, -1 or no descriptor, and leaves
// errno. None raises SIGPIPE.

#pragma once

#include <span>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/network/socket_address.h"

namespace duzevu {

// Whether the last call failed only because it would have had to wait.
inline bool IsWouldBlockError() { return errno == EAGAIN || errno == EINPROGRESS || errno == EALREADY; }

// How many bytes a read could take at once, or -1 when the descriptor cannot tell.
int BytesWaiting(int descriptor);
inline bool HasBytesWaiting(int descriptor) { return BytesWaiting(descriptor) > 0; }

// ---- Streams. Their descriptors never block. ----

FileDescriptor OpenStreamSocket(int family);
// Asks for so many bytes of buffer each way, and settles for what the system grants.
void SetupBufferSizes(int descriptor, int size);
bool AllowAddressReuse(int descriptor);
bool StartListening(int descriptor, int backlog);
// A client that has gone again before its turn is a would-block error.
FileDescriptor AcceptConnection(int descriptor);

// These two also serve pipes, terminals and files, which may block.
ssize_t ReceiveBytes(int descriptor, std::span<char> room);
ssize_t SendBytes(int descriptor, std::string_view bytes);
// Whether what can be read from the descriptor comes from its other end, which for an output file is not so.
bool CarriesInput(int descriptor);

// ---- Datagrams. Sending waits for room; receiving never waits. ----

FileDescriptor OpenDatagramSocket();
bool AllowBroadcast(int descriptor);
bool SetGroupMembership(int descriptor, IPv4Address group, IPv4Address interface, bool isMember);
// These two succeed where the system lacks the option.
bool SetGroupLoopback(int descriptor, bool on);
// For single hosts too.
bool SetTimeToLive(int descriptor, int hops);

ssize_t ReceiveDatagram(int descriptor, std::span<char> room, sockaddr_storage* sender);
bool SendDatagram(int descriptor, std::string_view bytes, const sockaddr_storage& destination);

}  // namespace duzevu
