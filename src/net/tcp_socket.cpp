#include "net/tcp_socket.h"

#include "core/exceptions/raise.h"
#include "net/server_pool.h"
#include "net/socket_classes.h"

namespace duzevu {
namespace {

constexpr int64_t kFlushWaitMilliseconds = 100;

// Keeps a fill from starting inside another, of whichever pool.
bool sFillingPool = false;

}  // namespace

TCPSocket::TCPSocket(SocketControl* languageObject, TCPSocketDelegate& delegate)
    : SocketCore(languageObject), delegate_(delegate) {
  if (ServerSocketControl* server = delegate.PoolOwner(this))
    pool_ = std::make_unique<ServerSocketPackage>(this, server);
}

TCPSocket::~TCPSocket() { TCPSocket::Shutdown(true); }

// ---- Starting and ending ----

void TCPSocket::Enlist() {
  EnterSocketList();
  if (pool_) {
    pending_ |= kSocketAddSocket;
  } else if (!std::exchange(toldListed_, true)) {
    delegate_.SocketListed(this);
  }
}

void TCPSocket::TakeConnection(FileDescriptor connection) {
  descriptor_ = std::move(connection);
  ForgetReadiness();
  listening_ = false;
  connected_ = true;
}

void TCPSocket::StopListening() {
  listening_ = false;
  ForgetReadiness();
}

void TCPSocket::Disconnect() {
  if (!connected_) return;
  Ref<> keepAlive = HoldOwner();
  Close();
  lastError_ = errorCode_ = kLostConnection;
  delegate_.SocketError(this, kLostConnection);
}

void TCPSocket::Shutdown(bool full) {
  SocketCore::Shutdown(full);
  ++shutdowns_;
  listening_ = failing_ = owesSendComplete_ = false;
  if (memberOf_) memberOf_->SocketBeingReleased(this);
  if (pool_) pool_->Dismantle();
  if (std::exchange(toldListed_, false)) delegate_.SocketDelisted(this);
}

void TCPSocket::Reset(bool full) {
  SocketCore::Reset(full);
  bytesSentSinceProgress_ = 0;
  sendCancelled_ = false;
  if (pool_) pool_->Renew();
  if (!full) return;
  receiveBuffer_ = {};
  sendBuffer_ = {};
}

// ---- The queues ----

void TCPSocket::SendData(const string& bytes) {
  sendBuffer_.AppendText(bytes);
  ForgetReadiness();
}

void TCPSocket::NoteBytesSent(size_t count) {
  sendBuffer_.DeleteBytes(count);
  bytesSentSinceProgress_ += count;
  owesSendComplete_ = true;
  pending_ |= kSocketSendProgress;
}

void TCPSocket::Flush() {
  Ref<> keepAlive = HoldOwner();
  const uint32_t connection = shutdowns_;
  for (;;) {
    Poll();
    if (ExceptionPending()) return;
    // Error stays pending while the debugger holds events back.
    if (!descriptor_ || (pending_ & kSocketError)) return ClearSendBuffer();
    if (shutdowns_ != connection) return;  // a handler has started another, and the queue is that one's
    if (!MoreDataToSend()) break;
    WaitForWork(kFlushWaitMilliseconds);
  }
  if (pending_ & kSocketSendComplete) Poll();
}

int32_t TCPSocket::BytesLeftToSend() const { return sendBuffer_.CountAsInteger(); }

int32_t TCPSocket::BytesAvailable() const { return receiveBuffer_.CountAsInteger(); }

string TCPSocket::CopyReceived(int64_t count, bool remove) { return receiveBuffer_.CopyText(count, remove); }

// ---- Events ----

void TCPSocket::SocketError(SocketErrorCode code) {
  // The handler of one Error may poll, and must not meet the same failure as another.
  failing_ ? ClearSendBuffer() : RecordError(code);
  FireEvents();
}

void TCPSocket::FireEvents() {
  Ref<> keepAlive = HoldOwner();
  if (TakeEvent(kSocketConnected)) FireConnected();
  if (TakeEvent(kSocketDataAvailable)) FireDataAvailable();
  if (TakeEvent(kSocketSendComplete)) FireSendComplete();
  if ((pending_ & kSocketAddSocket) && !FireAddSocket()) return;
  if (TakeEvent(kSocketSendProgress)) FireSendProgress();
  if (!TakeEvent(kSocketError)) return;
  FireError();
  if (!failing_) return;  // the handler has closed the socket, or started it anew
  Shutdown(false);
  if (delegate_.ForgetsStateAfterError()) Reset(false);
}

// Whether the event is pending and can be raised now; it then counts as raised.
bool TCPSocket::TakeEvent(uint32_t event) {
  if (!(pending_ & event) || EventsHeld() || ExceptionPending()) return false;
  pending_ &= ~event;
  fired_ |= event;
  return true;
}

void TCPSocket::FireConnected() {
  connected_ = true;
  delegate_.SocketConnected(this);
}

void TCPSocket::FireDataAvailable() { delegate_.SocketDataReceived(this); }

void TCPSocket::FireSendComplete() { delegate_.SocketSendComplete(this, std::exchange(sendCancelled_, false)); }

// False when a fill is running already, and the later events must wait for it.
bool TCPSocket::FireAddSocket() {
  if (sFillingPool) return false;
  if (!TakeEvent(kSocketAddSocket)) return true;
  sFillingPool = true;
  const uint32_t listener = shutdowns_;
  if (!pool_->AddSocketEvent() && shutdowns_ == listener) pending_ |= kSocketAddSocket;
  sFillingPool = false;
  return true;
}

void TCPSocket::FireSendProgress() {
  uint32_t bytesSent = std::exchange(bytesSentSinceProgress_, 0);
  bool cancel = delegate_.SocketSendProgress(this, bytesSent, BytesLeftToSend());
  if (!owesSendComplete_) return;  // the handler has closed the socket, or polled it to the end
  sendCancelled_ = cancel;
  if (cancel) ClearSendBuffer();
  if (MoreDataToSend()) return;
  owesSendComplete_ = false;
  pending_ |= kSocketSendComplete;
  fired_ |= kSocketSendComplete;
}

void TCPSocket::FireError() {
  connected_ = false;
  failing_ = true;
  delegate_.SocketError(this, lastError_);
}

}  // namespace duzevu
