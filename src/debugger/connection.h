// The one connection between a debug build and the development environment: lines of text, each a word, a space and
// the word's fields, ending in a carriage return. While it is open it also hears every run-time error report.

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/errors.h"
#include "debugger/wire.h"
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
  // A connection over TCP to the port on that host, not yet connecting. A line longer than `longestLine` bytes is
  // no command: it is let go as it comes, and nobody hears it.
  static std::shared_ptr<DebuggerConnection> New(const string& address, size_t longestLine = kLongestLine);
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
  // Puts back the delegate that was there before, unless another has been installed since.
  void GiveBackAssertions();

  std::vector<DebuggerConnectionDelegate*> delegates_;
  AssertDelegate* savedAssertDelegate_ = nullptr;
  bool open_ = false;
};

}  // namespace duzevu
