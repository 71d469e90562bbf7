// The debugger's two costs that a user feels: the hook before every statement of a debug build, and the time the
// development environment waits for an answer while the program is stopped.

#include <arpa/inet.h>
#include <sys/socket.h>

#include <string>

#include "bench.h"
#include "debugger/session.h"
#include "debugger/wire.h"
#include "duzevu/windowless.h"
#include "platform/file_descriptor.h"

namespace duzevu::bench {
namespace {

const Case kHook("debugger", "the hook of a statement without a breakpoint", 3.0, Repeat(DebuggerHook),
                 Repeat([] { CarbonDebug(nullptr); }));

// A listening socket on a port of the system's choice, or on the debugger's own.
FileDescriptor Listener(uint16_t port) {
  FileDescriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  int on = 1;
  setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {}};
  inet_pton(AF_INET, "127.77.0.1", &address.sin_addr);
  bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener.get(), 1);
  return listener;
}

FileDescriptor Accept(const FileDescriptor& listener) {
  return FileDescriptor(accept(listener.get(), nullptr, nullptr));
}

// Reads until the line's carriage return, however the bytes arrive.
bool ReceiveLine(int descriptor, int flags, const std::function<void()>& between = {}) {
  char bytes[256];
  for (;;) {
    ssize_t count = recv(descriptor, bytes, sizeof bytes, flags);
    if (count > 0 && bytes[count - 1] == '\r') return true;
    if (count == 0) return false;
    if (between) between();
  }
}

struct Dispatcher final : DebuggerConnectionDelegate {
  void DebuggerConnectionMessage(const string& type, const string& payload) override {
    DispatchDebuggerCommand(type, payload);
  }
  void DebuggerConnectionOpened() override {}
  void DebuggerConnectionClosed() override {}
};

// The request reads a word of memory, as an inspection of a variable does.
void RequestWhileStopped(State& state) {
  FileDescriptor listener = Listener(kDebuggerPort);
  auto& connection = Session().connection = DebuggerConnection::New("127.77.0.1");
  Dispatcher dispatcher;
  connection->AddDelegate(&dispatcher);
  connection->Connect();
  FileDescriptor peer = Accept(listener);
  uint32_t variable = 42;
  std::string request = "DW " + std::string(AddressDigits(&variable).Bytes()) + "\r";
  for (auto _ : state) {
    send(peer.get(), request.data(), request.size(), 0);
    ReceiveLine(peer.get(), MSG_DONTWAIT, DebuggerIdleStep);
  }
  connection.reset();
}

void PlainRoundTrip(State& state) {
  FileDescriptor listener = Listener(0);
  sockaddr_in address;
  socklen_t length = sizeof address;
  getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length);
  FileDescriptor client(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  FileDescriptor server = Accept(listener);
  std::string request = "DW 00000000\r", reply = "VAL32 00000000 0000002A\r";
  for (auto _ : state) {
    send(client.get(), request.data(), request.size(), 0);
    ReceiveLine(server.get(), 0);
    send(server.get(), reply.data(), reply.size(), 0);
    ReceiveLine(client.get(), 0);
  }
}

const Case kRequest("debugger", "a request and its answer while stopped", 5.0, RequestWhileStopped, PlainRoundTrip);

}  // namespace
}  // namespace duzevu::bench
