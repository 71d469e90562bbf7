// The development environment's end of the debugger link, for tests: it listens on the fixed port of an address of
// 127/8 that no other test uses, and reads and writes lines that end in a carriage return.

#pragma once

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "debugger/connection.h"
#include "platform/file_descriptor.h"
#include "support/testing.h"

namespace duzevu {

// Each test has a process of its own, so the process number keeps the addresses of concurrent tests apart.
inline std::string UniqueLoopbackAddress() {
  auto number = static_cast<uint32_t>(getpid());
  uint32_t last = 1 + number % 254;
  number /= 254;
  return "127." + std::to_string(1 + number / 256 % 254) + "." + std::to_string(number % 256) + "." +
         std::to_string(last);
}

class DebuggerPeer {
 public:
  // Between waits, for a program in this process whose loop must run to move the bytes.
  using Pump = std::function<void()>;

  explicit DebuggerPeer(Pump pump = {}) : pump_(std::move(pump)) {
    listener_ = FileDescriptor(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    int on = 1;
    setsockopt(listener_.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in where = {.sin_family = AF_INET, .sin_port = htons(kDebuggerPort), .sin_addr = {}};
    inet_pton(AF_INET, address_.c_str(), &where.sin_addr);
    EXPECT_EQ(bind(listener_.get(), reinterpret_cast<sockaddr*>(&where), sizeof where), 0) << address_;
    EXPECT_EQ(listen(listener_.get(), 1), 0);
  }

  const std::string& Address() const { return address_; }

  [[nodiscard]] bool Accept() {
    if (!WaitFor(listener_.get())) return false;
    link_ = FileDescriptor(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    return bool(link_);
  }

  void Send(std::string_view line) { SendBytes(std::string(line) + '\r'); }
  void SendBytes(std::string_view bytes) {
    EXPECT_EQ(send(link_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), std::ssize(bytes));
  }

  // The next line without its carriage return; nothing once the program has closed the link, or after too long.
  std::optional<std::string> Next() {
    for (;;) {
      if (size_t end = buffer_.find('\r'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      if (!WaitFor(link_.get())) return std::nullopt;
      char bytes[4096];
      ssize_t count = recv(link_.get(), bytes, sizeof bytes, 0);
      if (count <= 0) return std::nullopt;
      buffer_.append(bytes, count);
    }
  }
  std::string NextOrEnd() { return Next().value_or("(end)"); }

  // Sends the request and gives back the answer.
  std::string Ask(std::string_view request) {
    Send(request);
    return NextOrEnd();
  }

  void Close() { link_ = {}; }

 private:
  bool WaitFor(int descriptor) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd wanted = {descriptor, POLLIN, 0};
      if (poll(&wanted, 1, pump_ ? 5 : 100) > 0) return true;
      if (pump_) pump_();
    }
    ADD_FAILURE() << "the program said nothing";
    return false;
  }

  std::string address_ = UniqueLoopbackAddress();
  Pump pump_;
  FileDescriptor listener_;
  FileDescriptor link_;
  std::string buffer_;
};

}  // namespace duzevu
