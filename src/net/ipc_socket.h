// A connection between two processes of one machine, through a socket file. Its socket has no language object, so it is
// served, and its delegate told, even while the debugger has stopped the program.

#pragma once

#include "loop/pollables.h"
#include "net/tcp_socket_posix.h"

namespace duzevu {

class IPCSocket;

// A notification may close, reconnect or poll the socket. It must not delete it, other than by releasing its owner.
class IPCSocketDelegate {
 public:
  virtual void IPCSocketConnected(IPCSocket*) {}
  virtual void IPCSocketDataReceived(IPCSocket*) {}
  virtual void IPCSocketError(IPCSocket*, int32_t /*code*/) {}

 protected:
  ~IPCSocketDelegate() = default;
};

class IPCSocket final : TCPSocketDelegate, public Pollable {
 public:
  // The owner, if any, is the language object with which this goes away. It is held while the socket works.
  explicit IPCSocket(IPCSocketDelegate* delegate, RuntimeObject* owner = nullptr);

  // The path for the next Connect or Listen, which without one do nothing.
  void SetPipeName(const string& name);
  void Connect();
  // Takes one connection. A file at the path makes it fail; if that is a stale socket file, the failure removes it.
  void Listen();
  void Poll() override { socket_.Poll(); }

  // For reading, writing, waiting, closing and the state.
  TCPSocket& Stream() { return socket_; }

 private:
  void SocketConnected(TCPSocket*) override;
  void SocketDataReceived(TCPSocket*) override;
  void SocketError(TCPSocket*, int32_t code) override;

  IPCSocketDelegate* delegate_;
  string pipeName_;
  TCPSocketPosix socket_{nullptr, *this};
};

}  // namespace duzevu
