#include "net/tcp_socket_posix.h"

#include "core/definitions/registry.h"
#include "core/exceptions/raise.h"
#include "files/items/path_text.h"
#include "net/server_pool.h"
#include "net/socket_classes.h"
#include "platform/devices/standard_streams.h"
#include "platform/network/socket_calls.h"

namespace duzevu {
namespace {

constexpr int kSystemBufferSize = 1 << 20;
// After a failure or a hang-up the peer's last bytes may still be waiting, and only a receive tells.
constexpr short kReadable = POLLIN | POLLERR | POLLHUP;
constexpr short kWritable = POLLOUT | POLLERR | POLLHUP;

SocketErrorCode SystemFailure() { return StreamErrorCode(errno); }

SocketErrorCode FailureUnlessWouldBlock() { return IsWouldBlockError() ? kNoSocketError : SystemFailure(); }

// None, as for a path with a zero byte, where the path's encoding cannot read it whole: a "?" would name another
// program's socket.
std::optional<sockaddr_storage> LocalAddressOf(const string& path) {
  std::optional<std::string> bytes = ConvertWholeForFileSystem(path);
  if (!bytes) errno = EINVAL;
  return bytes ? LocalAddress(*bytes) : std::nullopt;
}

}  // namespace

std::unique_ptr<TCPSocket> CreateTCPSocket(SocketControl* languageObject, TCPSocketDelegate& delegate) {
  return std::make_unique<TCPSocketPosix>(languageObject, delegate);
}

Ref<SocketControl> TCPSocketPosix::MakeFromStream(int descriptor, std::string_view readAhead) {
  auto object = NewInstance<SocketControl>(TCPSocketClass());
  if (!Verify(object.get(), "ret") || !Verify(object->socket.get(), "ret->socket")) return nullptr;
  auto* socket = static_cast<TCPSocketPosix*>(object->socket.get());
  socket->TakeConnection(FileDescriptor(descriptor));
  socket->receives_ = CarriesInput(descriptor);
  socket->receiveBuffer_.AppendData(readAhead);
  if (!readAhead.empty()) socket->pending_ |= kSocketDataAvailable;
  return object;
}

// ---- Starting and ending ----

void TCPSocketPosix::Connect(const string& address, int32_t port) {
  Ref<> keepAlive = HoldOwner();
  if (SocketErrorCode failure = StartConnecting(address, port)) return SocketError(failure);
  FireEvents();
}

void TCPSocketPosix::Listen(int32_t port) {
  Ref<> keepAlive = HoldOwner();
  if (SocketErrorCode failure = StartAccepting(port)) SocketError(failure);
}

SocketErrorCode TCPSocketPosix::SetupSocketDescriptor() {
  Close();
  Enlist();
  pathInUse_ = localPath_;
  descriptor_ = OpenStreamSocket(IsLocal() ? AF_UNIX : AF_INET);
  if (!descriptor_) return SystemFailure();
  SetupBufferSizes(GetHandle(), kSystemBufferSize);
  return kNoSocketError;
}

SocketErrorCode TCPSocketPosix::StartConnecting(const string& address, int32_t port) {
  if (SocketErrorCode failure = SetupSocketDescriptor()) return failure;
  std::optional<uint16_t> number = PortNumber(port);
  if (!number && !IsLocal()) return kInvalidPortError;
  auto peer = IsLocal() ? LocalAddressOf(localPath_) : StringToSocketAddress(address.Bytes(), *number);
  if (!peer) return IsLocal() ? SystemFailure() : kNameResolutionError;
  std::optional<IPv4Address> interface = ChosenInterface();
  if (!interface) return SystemFailure();
  if (*interface != kAnyAddress) {
    sockaddr_storage own = InternetAddress(*interface, 0);
    if (Bind(GetHandle(), &own) != 0) return SystemFailure();
  }
  if (duzevu::Connect(GetHandle(), &*peer) == 0) return ConfirmConnection();
  // A local listener whose backlog is full has refused; nothing goes on in the background.
  return IsLocal() && errno == EAGAIN ? kNameResolutionError : FailureUnlessWouldBlock();
}

SocketErrorCode TCPSocketPosix::StartAccepting(int32_t port) {
  if (SocketErrorCode failure = SetupSocketDescriptor()) return failure;
  std::optional<uint16_t> number = PortNumber(port);
  if (!number && !IsLocal()) return kInvalidPortError;
  if (!AllowAddressReuse(GetHandle())) return SystemFailure();
  if (IsLocal()) {
    auto own = LocalAddressOf(localPath_);
    if (!own || BindLocal(GetHandle(), *own) != 0) return SystemFailure();
  } else {
    std::optional<IPv4Address> interface = ChosenInterface();
    if (!interface) return SystemFailure();
    sockaddr_storage own = InternetAddress(*interface, *number);
    if (Bind(GetHandle(), &own) != 0) return SystemFailure();
  }
  // A plain socket takes one connection. The system queues one beyond the backlog of a local listener, so with 1 a
  // second client would be told that it had connected, to a socket that never takes it.
  int backlog = Pool() ? Pool()->Backlog() : IsLocal() ? 0 : 1;
  listening_ = StartListening(GetHandle(), backlog);
  return listening_ ? kNoSocketError : SystemFailure();
}

void TCPSocketPosix::Shutdown(bool full) {
  int closing = GetHandle();
  descriptor_ = {};  // first, or this socket would pass for the listener that keeps the file
  KeepNumberIfStandard(closing);
  if (auto bytes = ConvertWholeForFileSystem(std::exchange(pathInUse_, {})); bytes && !bytes->empty()) {
    RemoveStaleSocketFile(*bytes);
  }
  receives_ = true;
  receivesInBulk_ = false;
  TCPSocket::Shutdown(full);
}

// ---- Polling ----

short TCPSocketPosix::Interest() const {
  if (listening_) return POLLIN;
  if (!connected_) return POLLOUT | POLLPRI;
  return (receives_ ? POLLIN | POLLPRI : 0) | (MoreDataToSend() ? POLLOUT : 0);
}

void TCPSocketPosix::Service(short ready) {
  drained_ = false;
  if (SocketErrorCode failure = ready ? Advance(ready) : kNoSocketError) return SocketError(failure);
  bool queued = MoreDataToSend();
  FireEvents();
  // What a handler has just written leaves now instead of a pass later, and its SendProgress follows in this pass.
  if (queued || !MoreDataToSend() || !descriptor_ || !connected_ || listening_ || IsFailing() || ExceptionPending()) {
    return;
  }
  if (SocketErrorCode failure = SendFromBuffer()) return SocketError(failure);
  FireEvents();
}

SocketErrorCode TCPSocketPosix::Advance(short ready) {
  if (ready & POLLNVAL) return StreamErrorCode(EBADF);
  // An Error handler can still send a farewell to a peer that has only closed its own half.
  if (IsFailing()) return SendFromBuffer();
  if (listening_) return DoAccept();
  if (!connected_) return ready & kWritable ? ConfirmConnection() : kNameResolutionError;
  if (ready & kReadable) {
    if (SocketErrorCode failure = receives_ ? RecvToBuffer() : kLostConnection) return failure;
  }
  if (ready & POLLOUT) {
    if (SocketErrorCode failure = SendFromBuffer()) return failure;
  }
  return ready & POLLPRI ? kLostConnection : kNoSocketError;
}

SocketErrorCode TCPSocketPosix::DoAccept() {
  // A client that is quicker than the first fill waits for it, instead of meeting an empty pool.
  if (Pool() && !Pool()->IsFilled()) return kNoSocketError;
  FileDescriptor connection = AcceptConnection(GetHandle());
  if (!connection) return FailureUnlessWouldBlock();
  if (Pool()) {
    Pool()->HandOver(std::move(connection));
  } else {
    TakeConnection(std::move(connection));
    pending_ |= kSocketConnected;
  }
  return kNoSocketError;
}

SocketErrorCode TCPSocketPosix::ConfirmConnection() {
  sockaddr_storage peer = {.ss_family = AF_INET};
  if (!IsLocal() && GetPeerName(GetHandle(), &peer) != 0) return SystemFailure();
  connected_ = true;
  pending_ |= kSocketConnected;
  return kNoSocketError;
}

SocketErrorCode TCPSocketPosix::RecvToBuffer() {
  if (receivesInBulk_ && receiveBuffer_.Count() == 0) return RecvWholeText();
  std::span<char> room = receiveBuffer_.Room();
  ssize_t count = ReceiveBytes(GetHandle(), room);
  drained_ = count >= 0 && static_cast<size_t>(count) < room.size();
  if (count <= 0) return count == 0 ? kLostConnection : FailureUnlessWouldBlock();
  receiveBuffer_.Commit(count);
  receivesInBulk_ = static_cast<size_t>(count) >= MemoryBuffer::kShortestSharedText;
  pending_ |= kSocketDataAvailable;
  return kNoSocketError;
}

// A stream of long blocks would otherwise be copied twice on its way to the program: into the queue and out again.
SocketErrorCode TCPSocketPosix::RecvWholeText() {
  int waiting = BytesWaiting(GetHandle());
  if (waiting < static_cast<int>(MemoryBuffer::kShortestSharedText)) {
    receivesInBulk_ = false;
    return RecvToBuffer();
  }
  size_t size = std::min<size_t>(waiting, MemoryBuffer::kNodeSize);
  string text = string::AllocateBuffer(size);
  ssize_t count = ReceiveBytes(GetHandle(), {text.MutableBytes(), size});
  drained_ = count >= 0 && count == waiting;
  if (count <= 0) return count == 0 ? kLostConnection : FailureUnlessWouldBlock();
  text.Truncate(count);
  receiveBuffer_.AppendText(text);
  pending_ |= kSocketDataAvailable;
  return kNoSocketError;
}

SocketErrorCode TCPSocketPosix::SendFromBuffer() {
  if (!MoreDataToSend()) return kNoSocketError;
  ssize_t count = SendBytes(GetHandle(), sendBuffer_.GetDataPointer());
  if (count < 0) return FailureUnlessWouldBlock();
  NoteBytesSent(count);
  return kNoSocketError;
}

// ---- Questions ----

bool TCPSocketPosix::MoreDataToReceive() const { return descriptor_ && !drained_ && HasBytesWaiting(GetHandle()); }

string TCPSocketPosix::GetRemoteAddress() {
  if (!descriptor_) return {};
  if (IsLocal()) return pathInUse_;
  sockaddr_storage peer = {.ss_family = AF_INET};
  if (GetPeerName(GetHandle(), &peer) == 0) return {AddressToString(&peer), kEncodingASCII};
  if (errno != ENOTCONN && !IsFailing()) SocketError(SystemFailure());
  return {};
}

}  // namespace duzevu
