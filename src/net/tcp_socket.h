// A stream socket as its users see it: its two queues, and its events in their fixed order. They always go to a
// delegate; a language object's is the adapter of socket_classes.h, which raises them as the object's events. The
// descriptor's side of the work is in tcp_socket_posix.h.

#pragma once

#include <memory>

#include "net/memory_buffer.h"
#include "net/socket_core.h"
#include "text/string.h"

namespace duzevu {

class ServerSocketPackage;
class TCPSocket;

// A notification may close, reconnect or poll the socket. It must not delete it.
class TCPSocketDelegate {
 public:
  virtual void SocketConnected(TCPSocket*) {}
  virtual void SocketDataReceived(TCPSocket*) {}
  // `userAborted` when a SendProgress cancelled the sending.
  virtual void SocketSendComplete(TCPSocket*, bool /*userAborted*/) {}
  // The socket is shut down afterwards, unless this has started it anew.
  virtual void SocketError(TCPSocket*, int32_t /*code*/) {}
  // Whether to cancel the sending, and discard what is left to send.
  virtual bool SocketSendProgress(TCPSocket*, uint32_t /*bytesSent*/, uint32_t /*bytesLeft*/) { return false; }
  // The ServerSocket whose listener the socket is to be, which gives it a pool of sockets for the connections. Asked
  // once, as the socket is made.
  virtual ServerSocketControl* PoolOwner(TCPSocket*) { return nullptr; }
  // Whether a socket that an Error has shut down forgets its state too, as a language object's does. The library's own
  // keep it for their owner to read.
  virtual bool ForgetsStateAfterError() const { return false; }
  // The socket has entered the socket list, where it works on though nobody else holds it, and has left it again as it
  // shuts down. Each leaving follows one entering. A ServerSocket's own socket tells neither.
  virtual void SocketListed(TCPSocket*) {}
  virtual void SocketDelisted(TCPSocket*) {}

 protected:
  ~TCPSocketDelegate() = default;
};

class TCPSocket : public SocketCore {
 public:
  ~TCPSocket() override;

  // Both close the socket first, which discards its queues, and may raise events before they return. A port that is no
  // port number raises InvalidPortError.
  virtual void Connect(const string& address, int32_t port) = 0;
  // Takes one connection and becomes its end; or, with a pool, hands out every connection.
  virtual void Listen(int32_t port) = 0;
  // The port stays bound.
  void StopListening();
  // Closes a connection and raises Error, as if the peer had closed it.
  void Disconnect();

  // The bytes leave from the next poll on.
  void SendData(const string& bytes);
  // Polls until everything is sent. What a failure leaves unsent is discarded.
  void Flush();
  void ClearSendBuffer() { sendBuffer_.Clear(); }
  int32_t BytesLeftToSend() const;
  bool MoreDataToSend() const final { return sendBuffer_.Count() > 0; }

  // Untagged bytes: at most `count`, or all, or all without taking them.
  string ReadData(int64_t count) { return CopyReceived(count, true); }
  string ReadDataAll() { return CopyReceived(string::kMaxLength, true); }
  string Lookahead() { return CopyReceived(string::kMaxLength, false); }
  void Purge() final { receiveBuffer_.Clear(); }
  int32_t BytesAvailable() const;
  bool AtEnd() const { return !connected_ && receiveBuffer_.Count() == 0; }

  // The peer's dotted address, or a local socket's path. Can raise Error.
  virtual string GetRemoteAddress() = 0;

  // A ServerSocket's socket always has a pool, and no other has one.
  ServerSocketPackage* Pool() const { return pool_.get(); }
  bool IsServerListening() const { return pool_ && listening_; }

  void Shutdown(bool full) override;
  void Reset(bool full) override;

 protected:
  TCPSocket(SocketControl* languageObject, TCPSocketDelegate& delegate);

  // Enters the socket list. From there the delegate keeps a TCPSocket object alive, unlike a ServerSocket.
  void Enlist();
  // Becomes the end of an established connection.
  void TakeConnection(FileDescriptor connection);
  void NoteBytesSent(size_t count);

  // Raises what is pending, each event at most once. After Error it shuts the socket down.
  void FireEvents();
  // Raises Error.
  void SocketError(SocketErrorCode code);
  // Whether Error is being raised, so that the socket is about to be shut down.
  bool IsFailing() const { return failing_; }

  // What Interest reads, first, beside the fields of every socket that the loop reads.
  bool listening_ = false;
  // Whether what can be read from the descriptor comes from its other end.
  bool receives_ = true;
  MemoryBuffer sendBuffer_;
  MemoryBuffer receiveBuffer_;

 private:
  friend ServerSocketPackage;

  string CopyReceived(int64_t count, bool remove);

  bool TakeEvent(uint32_t event);
  void FireConnected();
  void FireDataAvailable();
  void FireSendComplete();
  bool FireAddSocket();
  void FireSendProgress();
  void FireError();

  TCPSocketDelegate& delegate_;
  bool toldListed_ = false;  // whether the delegate has heard SocketListed, and not yet SocketDelisted
  std::unique_ptr<ServerSocketPackage> pool_;
  ServerSocketPackage* memberOf_ = nullptr;
  uint32_t bytesSentSinceProgress_ = 0;
  uint32_t shutdowns_ = 0;  // tells one connection from the next
  bool owesSendComplete_ = false;
  bool sendCancelled_ = false;
  bool failing_ = false;
};

// The language object is null for a socket of the library's own. The delegate must outlive the socket.
std::unique_ptr<TCPSocket> CreateTCPSocket(SocketControl* languageObject, TCPSocketDelegate& delegate);

}  // namespace duzevu
