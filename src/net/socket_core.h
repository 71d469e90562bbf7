// What all sockets share. No socket has a thread: it works when the loop or the program polls it, and raises its events
// from there. A handler may do anything to any socket, so every operation that can reach one first holds the language
// object that owns the socket, and trusts nothing that it learnt before the event.

#pragma once

#include <poll.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/objects/ref.h"
#include "duzevu/sockets.h"
#include "net/socket_errors.h"
#include "platform/file_descriptor.h"
#include "platform/network/socket_address.h"

namespace duzevu {

class alignas(64) SocketCore {
 public:
  SocketCore(const SocketCore&) = delete;
  virtual ~SocketCore();

  // One step of whatever the socket is doing, without waiting, and then its events.
  void Poll();
  // Stops the whole process until Poll has something to do, or the time is up.
  void WaitForWork(int64_t milliseconds) const;

  // Closes the descriptor and leaves the socket list. Only destruction is `full`; otherwise a socket that held its
  // language object lets go of it, so the caller must have a reference of its own.
  virtual void Shutdown(bool full);
  // Forgets the state of a socket that has been shut down; what it has received, only when `full`.
  virtual void Reset(bool full);
  // Both: back to how it was made.
  void Close();

  // Discards what has been received.
  virtual void Purge() = 0;
  virtual bool MoreDataToSend() const { return false; }
  virtual bool MoreDataToReceive() const { return false; }

  // The kSocket... bits of the events raised since the last call.
  virtual uint32_t GetEvents() { return std::exchange(fired_, 0); }
  bool HasFiredEvents() const { return fired_; }

  // Null for a socket of the library's own.
  SocketCoreControl* LanguageObject() const { return control_; }
  // For a datagram socket: whether it is bound.
  bool IsConnected() const { return connected_; }
  SocketErrorCode GetLastError() const { return lastError_; }
  // The last failure's code, as LastErrorCode shows it: unlike GetLastError it outlasts closing and resets, until the
  // program starts the socket anew and calls ForgetErrorCode.
  int32_t LastErrorCode() const { return errorCode_; }
  void ForgetErrorCode() { errorCode_ = kNoSocketError; }
  // The descriptor, or -1.
  int GetHandle() const { return descriptor_.get(); }
  std::optional<uint16_t> ActualPortBoundTo() const;

  // For a socket without a language object that goes away with some other object: that one is then held instead.
  void SetOwner(RuntimeObject* owner) { owner_ = owner; }

 protected:
  explicit SocketCore(SocketCoreControl* languageObject);

  // The poll events that the socket waits for. Call ForgetReadiness when they change outside Service.
  virtual short Interest() const = 0;
  void ForgetReadiness() { readiness_.reset(); }
  // The body of Poll, for a socket that has a descriptor and is held.
  virtual void Service(short ready) = 0;

  [[nodiscard]] Ref<> HoldOwner() const { return Ref<>(owner_); }
  void EnterSocketList();
  bool IsListed() const { return listed_; }

  // Makes the event pending no more, and says whether it was.
  bool TakePending(uint32_t event) { return std::exchange(pending_, pending_ & ~event) & event; }
  // Stores the code and makes Error pending.
  void RecordError(SocketErrorCode code);
  // While the debugger has stopped the program, a language object's events wait; the library's own sockets, the
  // debugger's link among them, go on being served.
  bool EventsHeld() const;
  // The address to keep to: that of the language object's NetworkInterface, or kAnyAddress when it has none. Nothing
  // when the interface has no address, having gone or never been, and the caller fails with errno EADDRNOTAVAIL.
  std::optional<IPv4Address> ChosenInterface() const;

  // A pass of the loop reads a few fields of every socket, most of which are idle, and their kernel side for the poll:
  // the fields it reads lie together, at the start of a cache line, and end with the bytes that a subclass can use
  // for its own.
  FileDescriptor descriptor_;
  uint32_t pending_ = 0;
  uint32_t fired_ = 0;
  SocketErrorCode lastError_ = kNoSocketError;
  SocketErrorCode errorCode_ = kNoSocketError;

 private:
  friend bool DoNetIdle(bool skipOwned);
  friend void AddSocketDescriptors(std::vector<pollfd>& descriptors);

  static void CheckReadinessOfAll(bool skipOwned);
  short CheckReadiness() const;
  bool TakeTurn();

  std::optional<short> readiness_;  // from the one system call that starts a walk of the list
  SocketCoreControl* control_;
  RuntimeObject* owner_;
  bool listed_ = false;

 protected:
  bool connected_ = false;
};

// The sockets that are connecting, connected, listening, bound or waiting in a pool, oldest first.
std::span<SocketCore* const> SocketList();

// The socket calls are always there, so starting cannot fail and ending has nothing to undo. Both return 0.
int32_t NetInit();
inline int32_t NetTerm() { return kNoSocketError; }
bool IsNetInitialized();

// Told 1 as each socket is made and -1 as it goes, so that the loop can serve more while sockets exist. Start-up sets
// it before any socket is made.
void SetSocketCountHook(void (*hook)(int32_t change));

// Polls the listed sockets, newest first, until one raises; with `skipOwned` only those without a language object.
// Returns whether any still has bytes to move, as SocketsHavePendingData does until the next walk.
bool DoNetIdle(bool skipOwned);
inline bool NetIdle(bool skipOwned) { return IsNetInitialized() && DoNetIdle(skipOwned); }
bool SocketsHavePendingData();
// Appends what each listed socket waits for, to wait on them all at once.
void AddSocketDescriptors(std::vector<pollfd>& descriptors);
// What such a wait has just seen, for the next walk of the list to take instead of asking the kernel again, as long as
// the same sockets wait for the same things then. The descriptors start with those that AddSocketDescriptors appended.
void NoteSocketReadiness(std::span<const pollfd> polled);

// In between, the events of language objects stay pending, while delegates are still told. Calls nest.
void DebuggerSuspendSocketDispatcher();
void DebuggerResumeSocketDispatcher();
bool IsSuspendedForDebugger();

}  // namespace duzevu
