// echo_server [PORT]: sends every client's bytes back to it, until it is interrupted. Without a port the system
// chooses.

#include <cstdio>

#include "core/arrays/arrays.h"
#include "core/definitions/registry.h"
#include "host/program.h"
#include "net/socket_classes.h"
#include "text/number_parsing.h"

using namespace duzevu;

namespace {

constexpr int32_t kSpareSockets = 64;
constexpr int32_t kMostClients = 1000;

// Gives a socket with its handlers already attached. The caller takes over the one reference.
SocketControl* NewEchoSocket() {
  auto socket = NewInstance<SocketControl>(TCPSocketClass());
  host::AddHandler(socket.get(), "DataAvailable",
                   [](SocketControl* self) { SocketWrite(self, string::Adopt(SocketReadAll(self, nullptr)).get()); });
  // A client that has finished writing may still be reading.
  host::AddHandler(socket.get(), "Error", [](SocketControl* self) { TCPSocketFlush(self); });
  // Detach keeps the Ref from releasing the socket on return.
  return socket.Detach();
}

int32_t Serve(RuntimeArray* arguments) {
  auto server = NewInstance<ServerSocketControl>(ServerSocketClass());
  // The server calls this whenever it wants another socket for its pool.
  host::AddHandler(server.get(), "AddSocket", [](ServerSocketControl*) { return NewEchoSocket(); });
  host::AddHandler(server.get(), "Error",
                   [](ServerSocketControl*, int32_t code) { std::fprintf(stderr, "Socket error %d\n", code); });
  // Element 0 is the program's path, so the port is element 1.
  if (ElementCount(arguments) > 1) {
    ServerSocketPortSetter(server.get(), 0, uatol(GetElement<string>(arguments, 1).Bytes()));
  }
  ServerSocketSetMinSockets(server.get(), 0, kSpareSockets);
  ServerSocketSetMaxSockets(server.get(), 0, kMostClients);
  ServerSocketListen(server.get());
  // Listen gives no result here, so a failure to start is found by asking afterwards.
  if (!serverSocketIsListening(server.get())) return 1;

  // Read back only once the server listens, since the system may have chosen the port.
  std::printf("Listening on port %d\n", ServerSocketPortGetter(server.get()));
  // Output to a pipe is held in a buffer, and a script waiting for the port would not see it
  // without this.
  std::fflush(stdout);
  while (serverSocketIsListening(server.get())) RuntimeDoEvents(nullptr, SocketsHavePendingData() ? -1 : 1);
  // Reached only if listening stops by itself, which counts as a failure.
  return 1;
}

}  // namespace

int main() { return host::RunConsoleProgram(Serve); }
