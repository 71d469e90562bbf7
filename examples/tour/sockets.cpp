/*
 * Sends text through a TCP pair and then through one UDP socket that writes to itself, all within
 * the process. Waits are loops that pump events until data, an error or a disconnect shows.
 */
#include "host/program.h"
#include "net/socket_classes.h"
#include "tour.h"

using namespace duzevu;

namespace {

void TalkOverTCP() {
  auto server = NewInstance<SocketControl>(TCPSocketClass());
  host::AddHandler(server.get(), "DataAvailable", [](SocketControl* self) {
    SocketWrite(self, ("Hello, " + string::Adopt(SocketReadAll(self, nullptr))).get());
  });
  SocketListen(server.get());

  auto client = NewInstance<SocketControl>(TCPSocketClass());
  // No port is set on the server, so the client asks for the one it listens on; SocketListen has
  // to come first.
  socketDirectConnect(client.get(), string("localhost").get(), SocketPortGetter(server.get()));
  SocketWrite(client.get(), string("client").get());
  while (SocketBytesAvailable(client.get()) == 0 && !SocketHadError(client.get())) RuntimeDoEvents(nullptr, 1);
  Show("A TCP server answers", string::Adopt(SocketReadAll(client.get(), nullptr)));

  // Closing this end is what gives the client the error that the next loop waits for.
  socketClose(server.get());
  while (!SocketHadError(client.get())) RuntimeDoEvents(nullptr, 1);
  Show("and hangs up, which is Error", socketLastErrorCode(client.get()));
}

void SendADatagram() {
  auto socket = NewInstance<UDPSocketControl>(UDPSocketClass());
  SocketConnect(socket.get());
  // The write below names an address but no port, so the socket's own port is set as the target
  // and the datagram comes back.
  SocketPortSetter(socket.get(), 0, SocketPortGetter(socket.get()));
  UDPSocketWrite(socket.get(), string("127.0.0.1").get(), string("a note to self").get());
  while (PacketsAvailableGetter(socket.get()) == 0 && SocketIsConnected(socket.get())) RuntimeDoEvents(nullptr, 1);
  if (auto packet = Adopt(UDPReadDatagram(socket.get(), nullptr))) Show("A datagram", packet->data);
}

}  // namespace

void VisitSockets() {
  TalkOverTCP();
  SendADatagram();
}
