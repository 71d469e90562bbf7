/*
 * Drives every listed socket from the program's loop, without threads. DoNetIdle first asks the
 * kernel about the sockets in one call, or takes over the answers that the loop's own wait has
 * noted, and then walks the list giving each socket a turn. A turn passes the readiness to the
 * subclass's Service, which moves bytes and raises events. Poll does the same for a single socket.
 * The list, the noted answers and the debugger's suspension count are shared by all sockets and
 * have no lock.
 */
#include "net/socket_core.h"
#include "base/placement.h"

#include <algorithm>

#include "base/immortal.h"
#include "loop/service_list.h"
#include "net/interfaces.h"
#include "net/socket_classes.h"
#include "platform/processes/clock.h"

namespace duzevu {
namespace {

constinit Immortal<ServiceList<SocketCore>> gSocketList;
bool sNetworkingUp = false;
bool sPendingData = false;
int32_t sSuspensions = 0;
// From NoteSocketReadiness, until the next walk.
constinit Immortal<std::vector<pollfd>> sNotedReadiness;
void (*sCountHook)(int32_t change) = nullptr;

void CountSocket(int32_t change) {
  if (sCountHook) sCountHook(change);
}

}  // namespace

SocketCore::SocketCore(SocketCoreControl* languageObject) : control_(languageObject), owner_(languageObject) {
  NetInit();
  CountSocket(1);
}

SocketCore::~SocketCore() {
  // The call is qualified because the subclass part is already destroyed here, so only this
  // class's own share of the shutdown can run.
  SocketCore::Shutdown(true);
  CountSocket(-1);
}

void SocketCore::Poll() {
  if (!descriptor_) return;
  // Service may run a handler that drops the last reference, so the owner is held for the whole
  // step. The readiness left by a walk is discarded, since this step asks the kernel itself.
  Ref<> keepAlive = HoldOwner();
  ForgetReadiness();
  Service(CheckReadiness());
}

void SocketCore::WaitForWork(int64_t milliseconds) const {
  // Pending events mean there is work already, so waiting would only delay them. While the
  // debugger holds them back they cannot be raised, and returning at once would make a caller that
  // loops spin.
  if (descriptor_ && pending_ && !EventsHeld()) return;
  pollfd wanted = {descriptor_.get(), Interest()};
  WaitInKernel({&wanted, 1}, milliseconds);
}

void SocketCore::Shutdown(bool) {
  descriptor_ = {};
  ForgetReadiness();
  // Clearing the flag as it is read makes a repeated shutdown harmless: the destructor shuts down
  // again after a Close, and must not remove the socket twice.
  if (std::exchange(listed_, false)) gSocketList->Remove(this);
}

void SocketCore::Reset(bool full) {
  // A partial reset keeps the data event alone, because the received bytes are kept too: with data
  // and an error pending, just the data event remains.
  pending_ &= full ? 0 : kSocketDataAvailable;
  fired_ = 0;
  lastError_ = kNoSocketError;
  connected_ = false;
}

void SocketCore::Close() {
  // Shutdown may drop the reference that a listed object has to itself. Without this one, Reset
  // could write to a destroyed socket.
  Ref<> keepAlive = HoldOwner();
  Shutdown(false);
  Reset(true);
}

std::optional<uint16_t> SocketCore::ActualPortBoundTo() const {
  auto address = descriptor_ ? OwnAddress(descriptor_.get()) : std::nullopt;
  return address ? std::optional(PortOf(*address)) : std::nullopt;
}

void SocketCore::EnterSocketList() {
  if (!std::exchange(listed_, true)) gSocketList->Add(this);
}

void SocketCore::RecordError(SocketErrorCode code) {
  lastError_ = errorCode_ = code;
  pending_ |= kSocketError;
}

bool SocketCore::EventsHeld() const { return control_ && IsSuspendedForDebugger(); }

std::optional<IPv4Address> SocketCore::ChosenInterface() const {
  if (!control_ || !control_->networkInterface) return kAnyAddress;
  // The address of no interface is 0, which would pass for every interface.
  IPv4Address address = GetLocalIPAddress(InterfaceIndexOf(control_));
  if (address != kAnyAddress) return address;
  errno = EADDRNOTAVAIL;
  return std::nullopt;
}

short SocketCore::CheckReadiness() const {
  pollfd wanted = {descriptor_.get(), Interest()};
  WaitInKernel({&wanted, 1}, 0);
  return wanted.revents;
}

void SocketCore::CheckReadinessOfAll(bool skipOwned) {
  // The two vectors run in parallel, so the answer at i belongs to the socket at i. They are
  // static so that their memory is used again on each pass.
  static constinit Immortal<std::vector<pollfd>> batch;
  static constinit Immortal<std::vector<SocketCore*>> members;
  batch->clear();
  members->clear();
  for (SocketCore* socket : SocketList()) {
    if (!socket->descriptor_ || (skipOwned && socket->control_)) continue;
    batch->push_back({socket->descriptor_.get(), socket->Interest()});
    members->push_back(socket);
    // Most are idle, so only the few that the answer finds ready are visited again.
    socket->readiness_ = 0;
  }
  // A wait that the loop has just made may have asked the same of the same sockets.
  std::vector<pollfd>& noted = *sNotedReadiness;
  // The answers in revents are left out, as the batch has none yet. The noted list may be longer,
  // because other descriptors can follow those of the sockets.
  auto asked = [](const pollfd& a, const pollfd& b) { return a.fd == b.fd && a.events == b.events; };
  bool seen = noted.size() >= batch->size() && std::equal(batch->begin(), batch->end(), noted.begin(), asked);
  if (seen) std::copy_n(noted.begin(), batch->size(), batch->begin());
  // Noted answers serve one walk at most, whether they matched or not; later they would be out of
  // date.
  noted.clear();
  if (batch->empty()) return;
  if (!seen) WaitInKernel(*batch, 0);
  for (size_t i = 0; i < batch->size(); ++i) {
    if (short ready = (*batch)[i].revents) (*members)[i]->readiness_ = ready;
  }
}

// Returns whether the socket still has bytes to move.
bool SocketCore::TakeTurn() {
  // Taking the answer out keeps a later turn from using it again. No answer differs from 0: a
  // socket listed during the walk, or one whose interest changed, has none and asks the kernel
  // below, while a known 0 with nothing pending skips the work.
  std::optional<short> known = std::exchange(readiness_, std::nullopt);
  if (!descriptor_ || (known == 0 && !pending_)) return MoreDataToSend();
  if (owner_ && owner_->refCount == 0) return false;  // it is waiting for its finalizer
  Ref<> keepAlive = HoldOwner();
  short ready = known ? *known : CheckReadiness();
  Service(ready);
  // This is read after Service, since a handler may have closed the socket; keepAlive makes the
  // reading possible.
  return listed_ && (MoreDataToSend() || ((ready & POLLIN) && MoreDataToReceive()));
}

std::span<SocketCore* const> SocketList() { return gSocketList->All(); }

void AddSocketDescriptors(std::vector<pollfd>& descriptors) {
  // Order, descriptor and interest must match what CheckReadinessOfAll collects, or the noted
  // answers are not recognised and the kernel is asked a second time.
  for (SocketCore* socket : SocketList()) {
    if (socket->descriptor_) descriptors.push_back({socket->descriptor_.get(), socket->Interest(), 0});
  }
}

void NoteSocketReadiness(std::span<const pollfd> polled) { sNotedReadiness->assign(polled.begin(), polled.end()); }

DUZEVU_START_UP_CODE int32_t NetInit() {
  sNetworkingUp = true;
  return kNoSocketError;
}

bool IsNetInitialized() { return sNetworkingUp; }

DUZEVU_START_UP_CODE void SetSocketCountHook(void (*hook)(int32_t change)) { sCountHook = hook; }

bool DoNetIdle(bool skipOwned) {
  SocketCore::CheckReadinessOfAll(skipOwned);
  bool pendingData = false;
  gSocketList->Walk([&](SocketCore& socket) {
    // The turn stands to the right of |=, which does not short-circuit, so a socket is served even
    // when an earlier one has already reported bytes. Skipped sockets do not count towards the
    // result.
    if (!(skipOwned && socket.control_)) pendingData |= socket.TakeTurn();
  });
  return sPendingData = pendingData;
}

bool SocketsHavePendingData() { return sPendingData; }

void DebuggerSuspendSocketDispatcher() { ++sSuspensions; }

void DebuggerResumeSocketDispatcher() { --sSuspensions; }

bool IsSuspendedForDebugger() { return sSuspensions > 0; }

}  // namespace duzevu
