/*
 * Points a stream socket at a local path instead of a host and port, and passes its notifications
 * to the delegate, if any, with this object as the sender.
 */
#include "net/ipc_socket.h"

namespace duzevu {

IPCSocket::IPCSocket(IPCSocketDelegate* delegate, RuntimeObject* owner) : delegate_(delegate) {
  socket_.SetOwner(owner);
}

void IPCSocket::SetPipeName(const string& name) {
  pipeName_ = name;
  socket_.SetLocalPath(name);
}

void IPCSocket::Connect() {
  // The path given to SetLocalPath takes the place of address and port.
  if (!pipeName_.IsEmpty()) socket_.Connect({}, 0);
}

void IPCSocket::Listen() {
  if (!pipeName_.IsEmpty()) socket_.Listen(0);
}

void IPCSocket::SocketConnected(TCPSocket*) {
  if (delegate_) delegate_->IPCSocketConnected(this);
}

void IPCSocket::SocketDataReceived(TCPSocket*) {
  if (delegate_) delegate_->IPCSocketDataReceived(this);
}

void IPCSocket::SocketError(TCPSocket*, int32_t code) {
  if (delegate_) delegate_->IPCSocketError(this, code);
}

}  // namespace duzevu
