#include "debugger/connection.h"

#include <algorithm>
#include <ranges>
#include <string>

#include "debugger/session.h"
#include "debugger/wire.h"
#include "net/socket_errors.h"
#include "net/tcp_socket.h"

namespace duzevu {
namespace {

class TCPSocketConnection final : public DebuggerConnection, TCPSocketDelegate {
 public:
  TCPSocketConnection(const string& address, size_t longestLine)
      : wire_(CreateTCPSocket(nullptr, *this)), address_(address), longestLine_(longestLine) {
    Verify(wire_ != nullptr, "mWire");
  }
  ~TCPSocketConnection() override = default;

  void Connect() override {
    ForgetReceived();
    if (Verify(wire_ != nullptr, "mWire")) wire_->Connect(address_, kDebuggerPort);
  }

  void Close() override {
    NoteClosed();
    if (!Verify(wire_ != nullptr, "mWire")) return;
    if (wire_->IsConnected()) Stop();
  }

  void SendMessage(const string& type) override { Send(std::string(type.GetUTF8String().Bytes()) + '\r'); }

  void SendMessage(const string& type, const string& payload) override {
    Send(std::string(type.GetUTF8String().Bytes()) + ' ' + std::string(payload.GetUTF8String().Bytes()) + '\r');
  }

  void Flush() override {
    if (wire_ && wire_->IsConnected()) wire_->Flush();
  }

  void WaitForWork(int64_t milliseconds) override {
    if (wire_) wire_->WaitForWork(milliseconds);
  }

 private:
  void Send(const std::string& line) {
    if (Verify(wire_ != nullptr, "mWire")) wire_->SendData(string(line, kEncodingUTF8));
  }

  void Stop() {
    ForgetReceived();
    wire_->Shutdown(false);
    wire_->Reset(false);
  }

  // What one connection left unread is not the next one's.
  void ForgetReceived() {
    received_.clear();
    lineStart_ = searched_ = 0;
    overlong_ = false;
  }

  void SocketConnected(TCPSocket* socket) override {
    if (socket == wire_.get()) DelegateOpened();
  }

  // Each line leaves the buffer before the listeners see it, so a listener that polls the network again from inside
  // (to stop the program) never gets the same line twice. The bytes move once into a buffer of the link's own and are
  // searched once, so many lines in one write cost no more each than one line alone. A line too long to be one text
  // is let go as it comes, so that it holds no more memory than that.
  void SocketDataReceived(TCPSocket* socket) override {
    if (socket != wire_.get()) return;
    received_ += wire_->ReadDataAll().Bytes();
    for (;;) {
      size_t end = received_.find('\r', std::max(lineStart_, searched_));
      if (end == std::string::npos) break;
      size_t start = std::exchange(lineStart_, end + 1);
      searched_ = end + 1;
      if (std::exchange(overlong_, false) || end - start > longestLine_) continue;
      std::string_view text = std::string_view(received_).substr(start, end - start);
      size_t space = text.find(' ');
      string type(text.substr(0, space), kEncodingUnknown);
      string payload(space == std::string_view::npos ? "" : text.substr(space + 1), kEncodingUnknown);
      DelegateMessage(type, payload);
    }
    searched_ = received_.size();
    if (overlong_ || received_.size() - lineStart_ > longestLine_) {
      overlong_ = true;
      lineStart_ = received_.size();
    }
    if (lineStart_ > received_.size() / 2) {
      received_.erase(0, lineStart_);
      searched_ -= lineStart_;
      lineStart_ = 0;
    }
  }

  // Once the link is open, any failure ends it, so that a stopped program does not wait for a peer that has gone.
  void SocketError(TCPSocket* socket, int32_t code) override {
    if (socket != wire_.get()) return;
    if (IsOpen() || code == kLostConnection) DelegateClosed();
    Stop();
  }

  std::unique_ptr<TCPSocket> wire_;
  string address_;
  std::string received_;  // from lineStart_ on, what no listener has seen
  size_t lineStart_ = 0;
  size_t searched_ = 0;  // holds no carriage return before this
  size_t longestLine_;
  bool overlong_ = false;  // the bytes up to the next carriage return end a line that is let go
};

}  // namespace

std::shared_ptr<DebuggerConnection> DebuggerConnection::New(const string& address, size_t longestLine) {
  return std::make_shared<TCPSocketConnection>(address, longestLine);
}

DebuggerConnection::~DebuggerConnection() { GiveBackAssertions(); }

int32_t DebuggerConnection::AssertFired(const char* file, int32_t line, const char* condition, const char* message) {
  auto encoded = [](const char* text) { return TransferEncodeString(text); };
  SendMessage("AF", encoded(file) + " " + Digits(line) + " " + encoded(condition) + " " + encoded(message));
  RuntimeDebuggerBreak();
  return true;
}

void DebuggerConnection::AddDelegate(DebuggerConnectionDelegate* delegate) {
  if (delegate) delegates_.push_back(delegate);
}

void DebuggerConnection::RemoveDelegate(DebuggerConnectionDelegate* delegate) { std::erase(delegates_, delegate); }

void DebuggerConnection::DelegateOpened() {
  savedAssertDelegate_ = GetCurrentAssertDelegate();
  InstallAssertDelegate(this);
  open_ = true;
  for (auto* delegate : std::vector(delegates_) | std::views::reverse) delegate->DebuggerConnectionOpened();
}

void DebuggerConnection::NoteClosed() {
  open_ = false;
  GiveBackAssertions();
}

void DebuggerConnection::DelegateClosed() {
  NoteClosed();
  for (auto* delegate : std::vector(delegates_) | std::views::reverse) delegate->DebuggerConnectionClosed();
}

// A listener may add or remove listeners while it hears the message; with one there is nothing to copy.
void DebuggerConnection::DelegateMessage(const string& type, const string& payload) {
  if (delegates_.size() == 1) return delegates_.front()->DebuggerConnectionMessage(type, payload);
  for (auto* delegate : std::vector(delegates_) | std::views::reverse)
    delegate->DebuggerConnectionMessage(type, payload);
}

void DebuggerConnection::GiveBackAssertions() {
  if (GetCurrentAssertDelegate() == this) InstallAssertDelegate(savedAssertDelegate_);
}

}  // namespace duzevu
