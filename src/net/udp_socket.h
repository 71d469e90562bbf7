// An IPv4 datagram socket. It raises at most one event a poll: DataAvailable before Error before SendComplete. Any
// Error unbinds it but leaves the descriptor open, until it is closed or opened again.

#pragma once

#include <deque>
#include <memory>

#include "net/socket_core.h"
#include "text/string.h"

namespace duzevu {

class UDPSocket;

struct Datagram {
  string address;  // the sender's dotted address, or the destination's address or name
  int32_t port;    // may be no port number, which sending refuses
  string data;
};

// A notification may close, reopen or poll the socket. It must not delete it.
class UDPSocketDelegate {
 public:
  virtual void SocketSendComplete(UDPSocket*) {}
  virtual void SocketError(UDPSocket*, int32_t /*code*/) {}
  virtual void SocketDataReceived(UDPSocket*) {}

 protected:
  ~UDPSocketDelegate() = default;
};

// Every operation that can fail raises Error before it returns.
class UDPSocket final : public SocketCore {
 public:
  UDPSocket(SocketCoreControl* languageObject, UDPSocketDelegate& delegate)
      : SocketCore(languageObject), delegate_(delegate) {}

  // Closes the socket and binds it anew; for port 0 the system chooses one.
  void Open(int32_t port);

  // The packet goes out at once, so none is ever left to send.
  void Send(const Datagram& packet);
  int32_t PacketsLeftToSend() const { return 0; }

  // Takes the oldest packet.
  std::optional<Datagram> Read();
  int32_t PacketsAvailable() const { return received_.size(); }
  void Purge() override { received_.clear(); }

  // A group is a dotted address.
  bool JoinMulticastGroup(const string& group) { return SetMembership(group, true); }
  void LeaveMulticastGroup(const string& group) { SetMembership(group, false); }
  // Without a descriptor these two do nothing.
  void SetMulticastLoopback(bool on);
  void SetMulticastTTL(int32_t hops);
  string GetBroadcastAddress() const;

  // Here they are the events not yet raised, which then never are.
  uint32_t GetEvents() override { return std::exchange(pending_, 0); }
  void Reset(bool full) override;

 private:
  short Interest() const override { return connected_ ? POLLIN : 0; }
  void Service(short ready) override;

  void DoRcv();
  bool SetMembership(const string& group, bool isMember);

  // Both raise Error when they return false, and that may have destroyed the socket.
  bool RequireBound();
  bool Succeeded(bool systemCallResult);
  void FireError(SocketErrorCode code);
  void FireEvents();

  UDPSocketDelegate& delegate_;
  std::deque<Datagram> received_;
};

// The language object is null for a socket of the library's own. The delegate must outlive the socket.
inline std::unique_ptr<UDPSocket> CreateUDPSocket(SocketCoreControl* languageObject, UDPSocketDelegate& delegate) {
  return std::make_unique<UDPSocket>(languageObject, delegate);
}

}  // namespace duzevu
