/*
 * Drives UDP sockets through the loopback interface and compares what they do with what plain
 * system sockets see. The fixture connects one socket and gathers its events in a log; a test then
 * provokes packets, errors or settings and checks the events in the order they came. An error
 * unbinds the socket, so a test that goes on after one has to connect again first. The last test
 * uses its own sockets, because its handlers close, reconnect or release the socket that is
 * calling them.
 */
#include "loopback.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {
namespace {

Ref<UDPSocketControl> NewUDPSocket() { return NewInstance<UDPSocketControl>(UDPSocketClass()); }

// The string made from the address is a temporary that lives until the write returns, so its
// pointer is good for the length of the call.
void WriteTo(UDPSocketControl* socket, const std::string& address, const string& data) {
  UDPSocketWrite(socket, string(address.c_str()).get(), data.get());
}

// Members are destroyed in reverse order, so the reference to the socket goes before the log its
// handlers write to, and the leak check, declared first, ends last. The log is attached before the
// socket connects, so an error while connecting would be logged too.
class UDP : public testing::Test {
 protected:
  UDP() {
    LogCoreEvents(socket, &log);
    SocketConnect(socket);
  }

  // Asks the system about the handle itself, so a test sees what was really applied and not what
  // the socket object remembers.
  int Option(int name) {
    int value = 0;
    socklen_t length = sizeof value;
    getsockopt(SocketGetHandle(socket), IPPROTO_IP, name, &value, &length);
    return value;
  }

  ObjectLeakCheck leaks;
  Log log;
  Ref<UDPSocketControl> reference = NewUDPSocket();
  UDPSocketControl* socket = reference.get();
};

TEST_F(UDP, ReceivesOnePacketAPollAndDropsEmptyOnes) {
  PlainSocket peer = PlainSocket::ConnectedTo(SocketPortGetter(socket), SOCK_DGRAM);
  // 65507 is the most one IPv4 datagram carries: 65535 less 20 bytes of IP header and 8 of UDP
  // header.
  std::string largest = RandomBytes(65507);
  // Three packets go out and two events follow, as the empty one is dropped. The zero byte within
  // the second shows that lengths are kept and no string ends early.
  for (const std::string& packet : {""s, "a\0b"s, largest}) peer.Send(packet);
  EXPECT_THAT(NextEvents(&log), ElementsAre("Data"));
  EXPECT_EQ(PacketsAvailableGetter(socket), 1);
  EXPECT_THAT(NextEvents(&log), ElementsAre("Data"));

  auto first = Adopt(UDPReadDatagram(socket, NewTextEncoding(kEncodingUTF8).get()));
  EXPECT_EQ(first->data.Bytes(), "a\0b"sv);
  EXPECT_EQ(first->address.Bytes(), "127.0.0.1");
  EXPECT_EQ(first->address.Encoding(), kEncodingUTF8);
  EXPECT_EQ(first->port, peer.Port());
  // Compared within EXPECT_TRUE, so a failure does not print 65507 random bytes.
  EXPECT_TRUE(Adopt(UDPReadDatagram(socket, nullptr))->data.Bytes() == largest);
  EXPECT_EQ(UDPReadDatagram(socket, nullptr), nullptr);

  // A datagram that was read holds its sender's address and port, so writing it back unchanged is
  // a reply to the peer.
  UDPSocketWriteDatagram(socket, first.get());
  EXPECT_THAT(NextEvents(&log), ElementsAre("Complete"));
  EXPECT_EQ(peer.Receive(), "a\0b"sv);
}

TEST_F(UDP, TakesThePortFromTheAddressOrElseFromItself) {
  PlainSocket named = PlainSocket::Bound(SOCK_DGRAM), usual = PlainSocket::Bound(SOCK_DGRAM);
  // The port is set after connecting and serves as the destination for an address that names none.
  // The first write's own port must win over it.
  SocketPortSetter(socket, 0, usual.Port());
  WriteTo(socket, "localhost:" + std::to_string(named.Port()), "named");
  WriteTo(socket, "127.0.0.1", "usual");
  EXPECT_EQ(named.Receive(), "named");
  EXPECT_EQ(usual.Receive(), "usual");
}

TEST_F(UDP, AnErrorUnbindsUntilTheNextConnect) {
  SocketPortSetter(socket, 0, SocketPortGetter(socket));
  // The empty labels make the name impossible to resolve. That first error unbinds the socket, so
  // the write and the join after it both fail with 106, although their addresses are good.
  WriteTo(socket, "no..such..name", "x");
  WriteTo(socket, "127.0.0.1", "x");
  EXPECT_FALSE(SocketJoinMulticastGroup(socket, string("239.1.2.3").get()));
  EXPECT_THAT(std::exchange(log, {}), ElementsAre("Error 103", "Error 106", "Error 106"));
  EXPECT_GE(SocketGetHandle(socket), 0);

  SocketConnect(socket);
  EXPECT_TRUE(UDPSocketIsBound(socket));
  EXPECT_EQ(DebuggerSocketCount(), 1);

  // The port is held by the reconnected socket, so a second one cannot bind to it.
  auto rival = NewUDPSocket();
  SocketPortSetter(rival.get(), 0, SocketPortGetter(socket));
  SocketConnect(rival.get());
  EXPECT_EQ(socketLastErrorCode(rival.get()), 105);
}

TEST_F(UDP, AppliesItsSettingsNowOrAtConnect) {
  EXPECT_EQ(Option(IP_TTL), 1);
  // One setting governs both kinds of packet: the multicast limit is read at once, the unicast one
  // after a reconnection, which also shows that the value outlives the closed handle.
  UDPSocketRouterHops(socket, 0, 9);
  EXPECT_EQ(Option(IP_MULTICAST_TTL), 9);
  socketClose(socket);
  UDPSocketSetLoopback(socket, 0, false);
  SocketConnect(socket);
  EXPECT_EQ(Option(IP_TTL), 9);
  EXPECT_EQ(Option(IP_MULTICAST_LOOP), 0);
  EXPECT_THAT(log, ElementsAre());

  // The address is no multicast group, and the system's own error code is passed on.
  EXPECT_FALSE(SocketJoinMulticastGroup(socket, string("127.0.0.1").get()));
  EXPECT_EQ(socketLastErrorCode(socket), EINVAL);
}

// The system would take such a number modulo 65536, and so reach another port. A port that a program kept in a 16-bit
// integer is negative above 32767, and is still its port.
TEST_F(UDP, RefusesNumbersThatAreNoPorts) {
  PlainSocket peer = PlainSocket::Bound(SOCK_DGRAM);
  auto datagram = NewInstance<DatagramObject>(DatagramClassLookup());
  datagram->address = "127.0.0.1";
  // With a peer at port 40000 this gives -91072, which modulo 65536 is 40000 again.
  datagram->port = peer.Port() - 2 * 65536;
  UDPSocketWriteDatagram(socket, datagram.get());
  // The second number is the peer's port again if cut to 32 bits, and the third is then -1, which
  // would pass for a port kept in 16 bits.
  for (int64_t port : {peer.Port() + int64_t{65536}, peer.Port() + (int64_t{1} << 32), -1 - (int64_t{1} << 32)}) {
    // The error before has unbound the socket, and without a new connection the write would fail
    // for that reason instead.
    SocketConnect(socket);
    WriteTo(socket, "127.0.0.1:" + std::to_string(port), "x");
  }
  SocketPortSetter(socket, 0, peer.Port() + 65536);
  SocketConnect(socket);
  EXPECT_THAT(log, ElementsAre("Error 107", "Error 107", "Error 107", "Error 107", "Error 107"));
  char byte;
  // None of the refused numbers may have reached the peer; MSG_DONTWAIT makes an empty queue
  // return -1 at once.
  EXPECT_EQ(recv(peer.get(), &byte, 1, MSG_DONTWAIT), -1);

  SocketPortSetter(socket, 0, 0);
  SocketConnect(socket);
  // Port 40000 becomes -25536 here, while one up to 32767 stays as it is.
  datagram->port = static_cast<int16_t>(peer.Port());
  datagram->data = "x";
  UDPSocketWriteDatagram(socket, datagram.get());
  EXPECT_EQ(peer.Receive(), "x");
}

TEST(UDPHandlers, MayDoAnythingToTheirSocket) {
  for (const char* event : {"DataAvailable", "SendComplete", "Error"}) {
    for (Mischief mischief :
         {Mischief::kClose, Mischief::kConnect, Mischief::kDropLastReference, Mischief::kDoEvents}) {
      SCOPED_TRACE(event + " "s + std::to_string(static_cast<int>(mischief)));
      ObjectLeakCheck leaks;
      auto socket = NewUDPSocket();
      bool done = false;
      host::AddHandler(socket.get(), event, [&](UDPSocketControl* self) {
        // Connecting or polling inside the handler can raise the event again, and the second call
        // must do nothing.
        if (std::exchange(done, true)) return;
        // In the Error case the port is still the occupied one, so reconnecting without this would
        // fail again.
        SocketPortSetter(self, 0, 0);
        if (mischief == Mischief::kClose) socketClose(self);
        if (mischief == Mischief::kConnect) SocketConnect(self);
        if (mischief == Mischief::kDropLastReference) socket = nullptr;
        if (mischief == Mischief::kDoEvents) Pass();
      });
      PlainSocket occupant = PlainSocket::Bound(SOCK_DGRAM);
      // A port that is already taken makes connecting fail, which raises the Error event.
      if (event == "Error"sv) SocketPortSetter(socket.get(), 0, occupant.Port());
      SocketConnect(socket.get());
      // The handler may already have run while connecting and cleared the reference, so the socket
      // is touched only if it has not. A packet to its own port raises both SendComplete and
      // DataAvailable.
      if (!done) WriteTo(socket.get(), "127.0.0.1:" + std::to_string(SocketPortGetter(socket.get())), "to itself");
      ASSERT_TRUE(PassUntil([&] { return done; }));
      // The comparison yields 1 or 0: one socket is left after reconnecting or polling, none after
      // closing or dropping the reference.
      EXPECT_EQ(DebuggerSocketCount(), mischief == Mischief::kConnect || mischief == Mischief::kDoEvents);
    }
  }
}

}  // namespace
}  // namespace duzevu
