// The pool of waiting sockets behind a ServerSocket, which take over the connections that its listener accepts.

#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "duzevu/sockets.h"
#include "platform/file_descriptor.h"

namespace duzevu {

class TCPSocket;

// The sockets that a ServerSocket's program supplies, through AddSocket, before the connections that they will carry
// arrive. The pool holds no references: a member is in the socket list, and so keeps its own language object alive.
class ServerSocketPackage {
 public:
  ServerSocketPackage(TCPSocket* listener, ServerSocketControl* owner);

  // Reads the owner's limits again, for a pool that is empty.
  void Renew();
  // Closes the waiting members and lets go of the active ones, whose connections go on.
  void Dismantle();

  // Raises AddSocket until enough members wait. False when it had to stop short.
  bool AddSocketEvent();
  bool IsFilled() const { return filled_; }

  // Gives the connection to a waiting member and raises its Connected. A full pool closes the connection.
  void HandOver(FileDescriptor connection);
  // A member is being shut down.
  void SocketBeingReleased(TCPSocket* member);

  std::span<TCPSocket* const> ActiveSockets() const { return active_; }
  int Backlog() const;

  // A new maximum counts from the next Listen, so it only shows in the listener's event mask.
  void SetMaxNumberOfConnections(uint32_t maximum);
  void SetMinNumberOfSockets(uint32_t minimum);

 private:
  bool AddServerSockets(size_t count);

  TCPSocket* listener_;
  ServerSocketControl* owner_;
  std::vector<TCPSocket*> free_;
  std::vector<TCPSocket*> active_;
  size_t minimum_ = 0;
  uint32_t connectionsLeft_ = 0;
  bool filled_ = false;
};

}  // namespace duzevu
