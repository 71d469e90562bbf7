// The one connection between a debug build and the development environment: lines of text, each a word, a space and
// the word's fields, ending in a carriage return. While it is open it also hears every run-time error report.

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/errors.h"
#include "text/string.h"

namespace duzevu {

inline constexpr uint16_t kDebuggerPort = 13897;

// The listeners of a connection, told the newest first.
class DebuggerConnectionDelegate {
 public:
  virtual void DebuggerConnectionMessage(const string& type, const string& payload) = 0;
  virtual void DebuggerConnectionOpened() = 0;
  virtual void DebuggerConnectionClosed() = 0;

 protected:
  ~DebuggerConnectionDelegate() = default;
};

class DebuggerConnection : public AssertDelegate {
 public:
  // A connection over TCP to the port on that host, not yet connecting.
  static std::shared_ptr<DebuggerConnection> New(const string& address);
  DebuggerConnection(const DebuggerConnection&) = delete;
  virtual ~DebuggerConnection();

  // Sends "AF" with the report, then stops the program until the development environment resumes it.
  int32_t AssertFired(const char* file, int32_t line, const char* condition, const char* message) final;

  // The connection is made in the background; the listeners hear when it is open.
  virtual void Connect() = 0;
  virtual void Close() = 0;
  // The bytes leave from the next poll of the network on.
  virtual void SendMessage(const string& type) = 0;
  virtual void SendMessage(const string& type, const string& payload) = 0;
  // Sends what is queued before returning.
  virtual void Flush() = 0;
  // Stops the process until a poll of the connection has something to do, or the time is up.
  virtual void WaitForWork(int64_t milliseconds) = 0;

  // What the development environment sends, in the form that the program reads. Nothing in the library sends them.
  void SendRun() { SendMessage("RUN"); }
  void SendPause() { SendMessage("BREAK"); }
  void SendStepInto() { SendMessage("STEP"); }
  void SendStepOver() { SendMessage("STEPOVER"); }
  void SendStepOut() { SendMessage("STEPOUT"); }
  void SendGetPID() { SendMessage("PID"); }
  void SendGetGlobalBase() { SendMessage("TOC"); }
  void SendStackCrawl() { SendMessage("SC"); }
  void SendQuit() { SendMessage("QUIT"); }
  void SendGetObjectClass(uintptr_t object) { SendAddress("DOC", object); }
  void SendBreakLineAllocate(int32_t count);
  void SendClearBreakpoint(uintptr_t address) { SendAddress("BRC", address); }
  void SendSetBreakpoint(uintptr_t address) { SendAddress("BR", address); }
  void SendSetTrapFlag(bool on);
  void SendGetArrayBufferAndBounds(uintptr_t array) { SendAddress("DABB", array); }
  void SendGetMemoryByte(uintptr_t address) { SendAddress("DB", address); }
  void SendGetMemoryWord(uintptr_t address) { SendAddress("DW", address); }
  void SendGetMemoryLong(uintptr_t address) { SendAddress("DL", address); }
  void SendGetMemoryString(uintptr_t address) { SendAddress("DS", address); }
  void SendGetMemoryObject(uintptr_t address) { SendAddress("DO", address); }
  void SendGetMemoryVariant(uintptr_t address) { SendAddress("DV", address); }
  void SendSetMemoryByte(uintptr_t address, int32_t value);
  void SendSetMemoryWord(uintptr_t address, int32_t value);
  void SendSetMemoryLong(uintptr_t address, double value);
  void SendSetMemoryString(uintptr_t address, const string& value);
  void SendArrayWatchListSet(uintptr_t identity) { SendAddress("AWLS", identity); }
  void SendArrayWatchListRemove(uintptr_t identity) { SendAddress("AWLR", identity); }
  void SendObjectWatchListSet(uintptr_t identity) { SendAddress("OWLS", identity); }
  void SendObjectWatchListRemove(uintptr_t identity) { SendAddress("OWLR", identity); }
  // The getter's kind is the word: "DPVB", "DPVI", "DPVF", "DPVD", "DPVS", "DPVO" or "DPVV".
  void SendCallGetter(const char* word, uintptr_t object, const string& name, int32_t index);
  void SendCallByteGetter(uintptr_t o, const string& name, int32_t i) { SendCallGetter("DPVB", o, name, i); }
  void SendCallIntegerGetter(uintptr_t o, const string& name, int32_t i) { SendCallGetter("DPVI", o, name, i); }
  void SendCallSingleGetter(uintptr_t o, const string& name, int32_t i) { SendCallGetter("DPVF", o, name, i); }
  void SendCallDoubleGetter(uintptr_t o, const string& name, int32_t i) { SendCallGetter("DPVD", o, name, i); }
  void SendCallStringGetter(uintptr_t o, const string& name, int32_t i) { SendCallGetter("DPVS", o, name, i); }
  void SendCallObjectGetter(uintptr_t o, const string& name, int32_t i) { SendCallGetter("DPVO", o, name, i); }
  void SendCallVariantGetter(uintptr_t o, const string& name, int32_t i) { SendCallGetter("DPVV", o, name, i); }

  // A listener may be added more than once, and is then told as often. Removing it removes every entry.
  void AddDelegate(DebuggerConnectionDelegate* delegate);
  void RemoveDelegate(DebuggerConnectionDelegate* delegate);

 protected:
  DebuggerConnection() = default;

  // The connection becomes the assertion delegate until it closes.
  void DelegateOpened();
  void DelegateClosed();
  void DelegateMessage(const string& type, const string& payload);
  bool IsOpen() const { return open_; }
  // Without telling the listeners.
  void NoteClosed();

 private:
  void SendAddress(const char* type, uintptr_t address);

  // Puts back the delegate that was there before, unless another has been installed since.
  void GiveBackAssertions();

  std::vector<DebuggerConnectionDelegate*> delegates_;
  AssertDelegate* savedAssertDelegate_ = nullptr;
  bool open_ = false;
};

}  // namespace duzevu
