// The descriptor's side of a stream socket, over IPv4 or, in local mode, through a socket file. Each poll turns the
// descriptor's readiness into at most one accept, one receive and one send.

#pragma once

#include <string>

#include "net/tcp_socket.h"

namespace duzevu {

class TCPSocketPosix final : public TCPSocket {
 public:
  TCPSocketPosix(SocketControl* languageObject, TCPSocketDelegate& delegate) : TCPSocket(languageObject, delegate) {}
  ~TCPSocketPosix() override { Shutdown(true); }

  // A connected TCPSocket object that owns the descriptor, which need be no socket; Nil after raising. The loop does
  // not poll it. `readAhead` has been taken from the descriptor already, and arrives first.
  static Ref<SocketControl> MakeFromStream(int descriptor, std::string_view readAhead = "");

  // From now on Connect and Listen use the path instead of their arguments.
  void SetLocalPath(const string& path) { localPath_ = path; }

  void Connect(const string& address, int32_t port) override;
  void Listen(int32_t port) override;
  string GetRemoteAddress() override;
  bool MoreDataToReceive() const override;
  // In local mode it also removes the socket file, unless someone listens there.
  void Shutdown(bool full) override;

 private:
  short Interest() const override;
  void Service(short ready) override;

  // Each of these steps returns its failure, for the caller to raise.
  SocketErrorCode SetupSocketDescriptor();
  SocketErrorCode StartConnecting(const string& address, int32_t port);
  SocketErrorCode StartAccepting(int32_t port);
  SocketErrorCode Advance(short ready);
  SocketErrorCode DoAccept();
  SocketErrorCode ConfirmConnection();
  SocketErrorCode RecvToBuffer();
  SocketErrorCode RecvWholeText();
  SocketErrorCode SendFromBuffer();

  bool IsLocal() const { return !localPath_.IsEmpty(); }

  // The turn's receive took less than there was room for, so the kernel held no more then.
  bool drained_ = false;
  // The last receive was long, so the next, into an empty queue, takes a text of its own that a read hands over.
  bool receivesInBulk_ = false;
  string localPath_;
  string pathInUse_;  // by the open descriptor
};

}  // namespace duzevu
