// The debugger's two costs that a user feels: the hook before every statement of a debug build, and the time the
// development environment waits for an answer while the program is stopped.

#include <arpa/inet.h>
#include <sys/socket.h>

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bench.h"
#include "debugger/session.h"
#include "debugger/wire.h"
#include "duzevu/windowless.h"
#include "net/socket_core.h"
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

// Both ends of a connection over loopback, without the library.
std::pair<FileDescriptor, FileDescriptor> PlainConnection() {
  FileDescriptor listener = Listener(0);
  sockaddr_in address;
  socklen_t length = sizeof address;
  getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length);
  FileDescriptor client(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  return {std::move(client), Accept(listener)};
}

void PlainRoundTrip(State& state) {
  auto [client, server] = PlainConnection();
  std::string request = "DW 00000000\r", reply = "VAL32 00000000 0000002A\r";
  for (auto _ : state) {
    send(client.get(), request.data(), request.size(), 0);
    ReceiveLine(server.get(), 0);
    send(server.get(), reply.data(), reply.size(), 0);
    ReceiveLine(client.get(), 0);
  }
}

const Case kRequest("debugger", "a request and its answer while stopped", 5.0, RequestWhileStopped, PlainRoundTrip);

// Many short lines in one write, as a peer sends a batch of breakpoints.
constexpr int kLines = 20'000;
const std::string kBatch = [] {
  std::string batch;
  for (int i = 0; i < kLines; ++i) batch += "BPS 0000002A\r";
  return batch;
}();

struct LineCounter final : DebuggerConnectionDelegate {
  void DebuggerConnectionMessage(const string&, const string&) override { ++lines; }
  void DebuggerConnectionOpened() override {}
  void DebuggerConnectionClosed() override {}
  int lines = 0;
};

void ReadBatch(State& state) {
  FileDescriptor listener = Listener(kDebuggerPort);
  auto connection = DebuggerConnection::New("127.77.0.1");
  LineCounter counter;
  connection->AddDelegate(&counter);
  connection->Connect();
  FileDescriptor peer = Accept(listener);
  for (auto _ : state) {
    counter.lines = 0;
    send(peer.get(), kBatch.data(), kBatch.size(), 0);
    while (counter.lines < kLines) {
      connection->WaitForWork(1);
      NetIdle(true);
    }
  }
}

void PlainReadBatch(State& state) {
  auto [client, server] = PlainConnection();
  std::string received;
  char bytes[65536];
  for (auto _ : state) {
    send(client.get(), kBatch.data(), kBatch.size(), 0);
    for (int lines = 0; lines < kLines;) {
      ssize_t count = recv(server.get(), bytes, sizeof bytes, 0);
      if (count <= 0) break;
      received.append(bytes, count);
      size_t start = 0;
      for (size_t end; (end = received.find('\r', start)) != std::string::npos; start = end + 1) {
        DoNotOptimize(received.substr(start, end - start));
        ++lines;
      }
      received.erase(0, start);
    }
  }
}

// Each line becomes two texts of the language, where the baseline makes none.
const Case kBatchRead("debugger", "20,000 short lines in one write", 8.0, ReadBatch, PlainReadBatch);

// A watch list as long as an environment may ask for, as the requests name the objects, and then emptied again.
constexpr int kWatched = 20'000;
const std::vector<string> kIdentities = [] {
  std::vector<string> identities;
  for (int i = 1; i <= kWatched; ++i) identities.push_back(AddressDigits(uintptr_t{0x10000} + 48 * i));
  return identities;
}();

void WatchMany(State& state) {
  for (auto _ : state) {
    for (const string& identity : kIdentities) DebuggerWatchObject(identity);
    for (const string& identity : kIdentities) DebuggerUnwatchObject(identity);
  }
}

void PlainWatchMany(State& state) {
  std::unordered_set<uintptr_t> watched;
  for (auto _ : state) {
    for (const string& identity : kIdentities) watched.insert(ReadAddress(identity));
    for (const string& identity : kIdentities) watched.erase(ReadAddress(identity));
  }
}

const Case kWatch("debugger", "watch and forget 20,000 objects", 2.0, WatchMany, PlainWatchMany);

}  // namespace
}  // namespace duzevu::bench
