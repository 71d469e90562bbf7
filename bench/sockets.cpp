// Both ends of each connection are in this process and on one thread, in our cases and in the baselines alike.

#include <sys/resource.h>

#include <cstdio>
#include <vector>

#include "bench.h"
#include "core/definitions/registry.h"
#include "duzevu/application.h"
#include "host/host.h"
#include "net/socket_classes.h"

namespace duzevu::bench {
namespace {

constexpr size_t kBlock = 256 * 1024, kMessage = 64;
constexpr int kIdleSockets = 1000;

void Pass() { RuntimeDoEvents(nullptr, -1); }

// A baseline borrows the descriptors, and so has the same socket options.
struct Connection {
  // Returns once both ends are connected. The server listens first, since the client asks it for
  // its port. Both ends share this thread, so the loops must poll them to make progress, and they
  // do not end if the connection fails.
  Connection() {
    SocketListen(server.get());
    socketDirectConnect(client.get(), string("127.0.0.1").get(), SocketPortGetter(server.get()));
    while (!SocketIsConnected(server.get())) socketPoll(server.get());
    while (!SocketIsConnected(client.get())) socketPoll(client.get());
  }
  ~Connection() {
    socketClose(client.get());
    socketClose(server.get());
  }

  Ref<SocketControl> client = NewInstance<SocketControl>(TCPSocketClass());
  Ref<SocketControl> server = NewInstance<SocketControl>(TCPSocketClass());
};

// The server reads what the client writes, and sends it back if `echoes`.
template <size_t size, bool echoes>
void Transfer(State& state) {
  Connection ends;
  size_t received = 0;
  // Counts bytes where the journey ends: at the client if the server echoes, otherwise at the
  // server.
  host::AddHandler((echoes ? ends.client : ends.server).get(), "DataAvailable",
                   [&](SocketControl* self) { received += string::Adopt(SocketReadAll(self, nullptr)).Length(); });
  if (echoes) {
    host::AddHandler(ends.server.get(), "DataAvailable",
                     [](SocketControl* self) { SocketWrite(self, string::Adopt(SocketReadAll(self, nullptr)).get()); });
  }
  string bytes(std::string(size, 'x'), kEncodingUnknown);
  for (auto _ : state) {
    SocketWrite(ends.client.get(), bytes.get());
    // A block may arrive in several events, so passes go on until all its bytes are counted, such
    // as 262,144 for a bulk block.
    for (received = 0; received < size;) Pass();
  }
}

template <size_t size, bool echoes>
void PlainTransfer(State& state) {
  // The connection just supplies descriptors here. The loop never calls Pass, and moves the bytes
  // with recv and send itself.
  Connection ends;
  struct End {
    int descriptor;
    std::vector<char> bytes = std::vector<char>(size, 'x');
    size_t unsent = 0;
    size_t received = 0;

    // Asks about writing only while bytes are waiting, so Serve does not send when there is
    // nothing to send.
    pollfd Interest() const { return {descriptor, static_cast<short>(POLLIN | (unsent ? POLLOUT : 0))}; }
    void Serve(short ready, bool echo) {
      // An echoing end owes what it receives. For a 64-byte round trip the client's unsent goes
      // from 64 to 0, the server's from 0 to 64 and back, and the client's received then reaches
      // 64 and ends the loop. The contents do not matter, so one buffer serves both directions.
      if (ready & POLLIN) (echo ? unsent : received) += recv(descriptor, bytes.data(), size, 0);
      // A partial send leaves the rest for a later poll.
      if (ready & POLLOUT) unsent -= send(descriptor, bytes.data(), unsent, 0);
    }
  } client{SocketGetHandle(ends.client.get())}, server{SocketGetHandle(ends.server.get())};
  End& receiver = echoes ? client : server;
  for (auto _ : state) {
    client.unsent = size;
    for (receiver.received = 0; receiver.received < size;) {
      pollfd both[] = {client.Interest(), server.Interest()};
      poll(both, 2, 0);
      client.Serve(both[0].revents, false);
      server.Serve(both[1].revents, echoes);
    }
  }
}

std::vector<Connection> IdleConnections() {
  // A thousand sockets need at least as many descriptors in this one process, which the usual soft
  // limit may not allow. A process may raise its soft limit as far as the hard one.
  rlimit limit;
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  // Each connection has two sockets, so 500 connections make 1,000. The vector builds them in
  // place, without copying any.
  return std::vector<Connection>(kIdleSockets / 2);
}

// Once, and after each socket has used both of its queues.
void ReportResidentMemory() {
  static bool reported = false;
  if (std::exchange(reported, true)) return;
  // Read before the connections exist, so that the difference includes all they allocate.
  int32_t before = RuntimeDebugMemoryUsed();
  auto connections = IdleConnections();
  for (Connection& ends : connections) {
    // Both ends write, so each socket both sends and receives.
    for (auto* socket : {ends.client.get(), ends.server.get()}) SocketWrite(socket, string("hello").get());
  }
  for (int i = 0; i < 3; ++i) Pass();
  // Growth of 5,000,000 bytes, for example, prints as 5000 a socket.
  std::printf("net        an idle socket keeps %d bytes resident (target 16384)\n",
              (RuntimeDebugMemoryUsed() - before) / kIdleSockets);
}

void IdlePass(State& state) {
  // The report's own connections are gone when it returns, so the loop times a fresh set.
  ReportResidentMemory();
  auto connections = IdleConnections();
  for (auto _ : state) Pass();
}

void PlainIdlePoll(State& state) {
  auto connections = IdleConnections();
  std::vector<pollfd> all;
  // The descriptors are gathered once, before the timing. With a timeout of 0, poll then looks at
  // them and returns without waiting.
  for (SocketCore* socket : SocketList()) all.push_back({socket->GetHandle(), POLLIN});
  for (auto _ : state) poll(all.data(), all.size(), 0);
}

const Case kBulk("net", "bulk transfer over loopback, 256 KB a block", 1.5, Transfer<kBlock, false>,
                 PlainTransfer<kBlock, false>);
const Case kRoundTrip("net", "64-byte round trip", 1.5, Transfer<kMessage, true>, PlainTransfer<kMessage, true>);
const Case kIdle("net", "one pass over 1,000 idle sockets", 1.5, IdlePass, PlainIdlePoll);

}  // namespace
}  // namespace duzevu::bench
