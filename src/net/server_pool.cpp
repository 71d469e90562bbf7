/*
 * Keeps sockets supplied by the program waiting for a listener and assigns each accepted
 * connection to one of them. A member starts in the free list, moves to the active list in
 * HandOver, and leaves the pool when it is released or the pool is dismantled. Filling and handing
 * over both run the program's handlers, which may close sockets or the listener, so the lists are
 * put in order before an event and checked again after it.
 */
#include "net/server_pool.h"

#include <algorithm>

#include "core/exceptions/raise.h"
#include "net/socket_classes.h"
#include "net/tcp_socket.h"

namespace duzevu {
namespace {

constexpr size_t kSocketsPerFill = 10;
constexpr size_t kLongestBacklog = 8192;

}  // namespace

ServerSocketPackage::ServerSocketPackage(TCPSocket* listener, ServerSocketControl* owner)
    : listener_(listener), owner_(owner) {
  Renew();
}

void ServerSocketPackage::Renew() {
  // A negative minimum would become a huge size_t, so it counts as 1; 0 is kept as it is.
  minimum_ = owner_->minimumSocketsAvailable < 0 ? 1 : owner_->minimumSocketsAvailable;
  connectionsLeft_ = owner_->maximumSocketsConnected;
  filled_ = false;
}

void ServerSocketPackage::Dismantle() {
  for (TCPSocket* member : std::exchange(active_, {})) member->memberOf_ = nullptr;
  // The program's destructors run only once the pool is in order.
  std::vector<Ref<>> released;
  for (; !free_.empty(); free_.pop_back()) {
    TCPSocket* member = free_.back();
    // Shutdown makes a listed member let go of its own object, so this reference keeps it alive
    // until the loop has finished. The link to the pool is cut before the shutdown, while free_ is
    // still being walked.
    released.push_back(member->HoldOwner());
    member->memberOf_ = nullptr;
    member->Shutdown(false);
  }
}

// The first fill asks for ten more than the minimum, and is tried again in full if it was cut
// short. Later ones ask for ten at a time: with a minimum of 15 and 3 waiting, two batches bring
// the pool to 23.
bool ServerSocketPackage::AddSocketEvent() {
  if (!filled_) {
    if (!AddServerSockets(minimum_ + kSocketsPerFill)) return false;
    return filled_ = true;
  }
  while (free_.size() < minimum_) {
    size_t before = free_.size();
    // A handler that keeps returning unusable sockets adds none, and without the size check this
    // loop would not end.
    if (!AddServerSockets(kSocketsPerFill) || free_.size() <= before) return false;
  }
  return true;
}

// False when the event raises, or its handler closes the listener.
bool ServerSocketPackage::AddServerSockets(size_t count) {
  // Comparing shutdowns_ also notices a listener that the handler closed and then opened again,
  // which a look at its present state would miss.
  const uint32_t listening = listener_->shutdowns_;
  for (; count > 0; --count) {
    Ref<SocketControl> supplied = ServerSocketFireAddSocketEvent(owner_);
    if (!supplied || ExceptionPending() || listener_->shutdowns_ != listening) return false;
    TCPSocket* member = StreamOf(supplied.get());
    if (!member || member->IsListed() || member->descriptor_) continue;
    // The local reference ends with this pass. Listing the member first lets it keep its own
    // object alive, as the pool stores a bare pointer.
    member->Enlist();
    member->memberOf_ = this;
    free_.push_back(member);
  }
  return true;
}

void ServerSocketPackage::HandOver(FileDescriptor connection) {
  if (free_.empty() || connectionsLeft_ == 0) return;
  TCPSocket* member = free_.back();
  free_.pop_back();
  // The member is active and its place counted before FireEvents, because the Connected handler
  // may close it at once, and SocketBeingReleased must then find it here.
  active_.push_back(member);
  --connectionsLeft_;
  listener_->pending_ |= kSocketAddSocket;
  member->TakeConnection(std::move(connection));
  member->pending_ |= kSocketConnected;
  member->FireEvents();
}

void ServerSocketPackage::SocketBeingReleased(TCPSocket* member) {
  member->memberOf_ = nullptr;
  // The erase count is 1 for an active member and 0 for a waiting one, so a place is given back
  // only if a connection had taken it.
  connectionsLeft_ += std::erase(active_, member);
  std::erase(free_, member);
  listener_->pending_ |= kSocketAddSocket;
}

int ServerSocketPackage::Backlog() const { return std::min(minimum_, kLongestBacklog); }

void ServerSocketPackage::SetMaxNumberOfConnections(uint32_t) { listener_->fired_ |= kSocketAddSocket; }

void ServerSocketPackage::SetMinNumberOfSockets(uint32_t minimum) {
  minimum_ = minimum;
  listener_->fired_ |= kSocketAddSocket;
}

}  // namespace duzevu
