/*
 * Runs the network utilities and the sockets' choice of interface against a real kernel. The
 * fixture moves the test thread into a network namespace with a loopback and a tap interface, so
 * that addresses, a low port and unreachable hosts are the same on any machine, and skips where
 * the system refuses. The tests outside the fixture use the network they are started in, and one
 * swaps the hosts file for its own thread. Socket errors are gathered in a log that a check often
 * empties with std::exchange, so the next check sees just what came after.
 */
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>

#include "loopback.h"
#include "net/network_utilities.h"
#include "support/files.h"
#include "text/encodings.h"

namespace duzevu {
namespace {

// Six bytes of FF, then the target until there are 102 bytes: a target of 6 bytes fits exactly 16
// times, 6 + 16 * 6 = 102. The length is tested before each addition, so a target of another
// length could overshoot, and an empty one would never end the loop.
std::string WakePacket(std::string_view target) {
  std::string packet(6, '\xFF');
  while (packet.size() < 102) packet += target;
  return packet;
}

// Gives an address to an interface, or to an alias such as "tap0:1", which the kernel creates when
// the address is set, and then brings it up. The socket carries no traffic; the ioctls merely need
// a descriptor. A failed ASSERT leaves this function, not the test that called it.
void SetAddress(const char* label, const char* address) {
  FileDescriptor control(socket(AF_INET, SOCK_DGRAM, 0));
  ifreq request = {};
  // At most IFNAMSIZ - 1 characters are copied, so the last byte of the zeroed name remains its
  // terminator.
  std::string_view(label).copy(request.ifr_name, IFNAMSIZ - 1);
  reinterpret_cast<sockaddr_in&>(request.ifr_addr) = {.sin_family = AF_INET, .sin_addr = {inet_addr(address)}};
  ASSERT_EQ(ioctl(control.get(), SIOCSIFADDR, &request), 0);
  // The flags lie in the same union as the address, so they may be written only after SIOCSIFADDR
  // has read it. The name is outside the union and still holds.
  request.ifr_flags = IFF_UP;
  ASSERT_EQ(ioctl(control.get(), SIOCSIFFLAGS, &request), 0);
}

// A network of this process's own, with a loopback interface and a tap interface "tap0" that stands for a network
// card, whose ports are all free. Neither has an address but 127.0.0.1 until a test gives it one.
class PrivateNetwork : public testing::Test {
 protected:
  void SetUp() override {
    // A network namespace alone takes privilege. Without it, a user namespace made in the same
    // call grants the rights over the new network that the ioctls below need.
    if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) GTEST_SKIP() << "no namespaces here";
    SetAddress("lo", "127.0.0.1");
    tap_ = FileDescriptor(open("/dev/net/tun", O_RDWR | O_CLOEXEC));
    ifreq request = {};
    std::string_view("tap0").copy(request.ifr_name, IFNAMSIZ - 1);
    request.ifr_flags = IFF_TAP | IFF_NO_PI;
    if (!tap_ || ioctl(tap_.get(), TUNSETIFF, &request) != 0) GTEST_SKIP() << "no tap interfaces here";
    // The hardware address shares its union with the flags that TUNSETIFF has read by now, so this
    // cannot move above that call.
    request.ifr_hwaddr.sa_family = ARPHRD_ETHER;
    // The sv suffix counts all six bytes; as a plain C string the address would end at its zero
    // byte.
    std::ranges::copy("\x02\x00\x5E\x10\x20\x07"sv, request.ifr_hwaddr.sa_data);
    FileDescriptor control(socket(AF_INET, SOCK_DGRAM, 0));
    ASSERT_EQ(ioctl(control.get(), SIOCSIFHWADDR, &request), 0);
  }

  FileDescriptor tap_;  // the interface lasts as long as it is open
};

TEST_F(PrivateNetwork, InterfacesAreTheAddressesButTheLoopbackOnes) {
  // Every address of the loopback interface is left out, not only 127.0.0.1.
  SetAddress("lo:1", "127.0.0.2");
  SetAddress("lo:2", "10.0.0.9");
  EXPECT_EQ(SystemGetNetworkInterfaceCount(), 0);
  auto first = Adopt(GetNetworkInterfaceObject(nullptr, -1));
  EXPECT_EQ(TakeText(SystemGetIPAddress(first.get())), "0.0.0.0");
  EXPECT_EQ(TakeText(SystemGetMACAddress(first.get())), "");

  SetAddress("tap0", "10.0.0.7");
  // The count goes by addresses: one card with an alias makes two.
  SetAddress("tap0:1", "192.168.1.2");
  EXPECT_EQ(SystemGetNetworkInterfaceCount(), 2);
  EXPECT_EQ(TakeText(SystemGetIPAddress(first.get())), "10.0.0.7");
  EXPECT_EQ(TakeText(SystemGetMACAddress(first.get())), "02:00:5E:10:20:07");
  auto second = Adopt(GetNetworkInterfaceObject(nullptr, 1));
  EXPECT_EQ(TakeText(SystemGetSubnetMask(second.get())), "255.255.255.0");
  // With two interfaces 0 and 1 are valid, and -1 is special; -2 and 2 are the nearest numbers on
  // either side that must raise.
  for (int32_t index : {-2, 2}) {
    EXPECT_EQ(Raised([&] { GetNetworkInterfaceObject(nullptr, index); }), "OutOfBoundsException");
  }
}

TEST_F(PrivateNetwork, SocketsUseTheirInterface) {
  SetAddress("tap0", "10.0.0.7");
  ObjectLeakCheck leaks;
  auto server = NewTCPSocket(), client = NewTCPSocket();
  // Just the client is tied to tap0. The server learns of it from the remote address of the
  // connection, which is how the test sees the choice from outside.
  client->networkInterface = Adopt(GetNetworkInterfaceObject(nullptr, 0));
  SocketListen(server.get());
  ConnectTo(client.get(), SocketPortGetter(server.get()));
  ASSERT_TRUE(PassUntil([&] { return SocketIsConnected(server.get()); }));
  EXPECT_EQ(TakeText(socketRemoteAddressGetter(server.get())), "10.0.0.7");
  EXPECT_EQ(TakeText(socketLocalAddressGetter(client.get())), "10.0.0.7");
  socketClose(server.get());
  socketClose(client.get());

  auto member = NewInstance<UDPSocketControl>(UDPSocketClass());
  member->networkInterface = client->networkInterface;
  SocketConnect(member.get());
  string group = "239.1.2.3";
  EXPECT_TRUE(SocketJoinMulticastGroup(member.get(), group.get()));
  SocketLeaveMulticastGroup(member.get(), group.get());
  EXPECT_EQ(socketLastErrorCode(member.get()), 0);
  // The first leave succeeded and left the code at 0. The membership is now gone, so leaving once
  // more is an error.
  SocketLeaveMulticastGroup(member.get(), group.get());
  EXPECT_EQ(socketLastErrorCode(member.get()), 107);
}

TEST_F(PrivateNetwork, TheWakePacketGoesToPortNine) {
  auto sleeper = NewInstance<UDPSocketControl>(UDPSocketClass());
  // Ports below 1024 take privilege, which the namespace provides, and here no other program can
  // hold this one.
  SocketPortSetter(sleeper.get(), 0, 9);
  SocketConnect(sleeper.get());
  // A name that cannot be found must send nothing and raise nothing. The two calls carry different
  // hardware addresses, so a packet from this one would be read first below and fail the
  // comparison.
  NetworkWakeOnLAN(nullptr, string("no..such..name").get(), string("1:2:3:4:5:6").get());
  NetworkWakeOnLAN(nullptr, string("127.255.255.255").get(), string("00-1B-2C-3D-4E-FF").get());
  ASSERT_TRUE(PassUntil([&] { return PacketsAvailableGetter(sleeper.get()) > 0; }));
  EXPECT_EQ(Adopt(UDPReadDatagram(sleeper.get(), nullptr))->data.Bytes(), WakePacket("\x00\x1B\x2C\x3D\x4E\xFF"sv));
}

TEST_F(PrivateNetwork, LooksUpNamesAndRoutes) {
  EXPECT_EQ(TakeText(NetworkLookupIPAddress(nullptr, string("localhost").get())), "127.0.0.1");
  EXPECT_THAT(TakeText(NetworkLookupDNSAddress(nullptr, string("127.0.0.1").get())), HasSubstr("localhost"));
  EXPECT_EQ(UTF8Of(DNSAddressToIP("::1")), "::1");
  // An address without a name comes back as it was given, while text that is neither an address
  // nor a known name gives an empty result.
  EXPECT_EQ(UTF8Of(IPAddressToDNS("192.0.2.77")), "192.0.2.77");
  EXPECT_EQ(UTF8Of(IPAddressToDNS("no..such..name")), "");
  EXPECT_EQ(UTF8Of(DNSLookup("localhost", 80, false)), "127.0.0.1");
  // The same name with port 80 is found above, so it is the port that makes this lookup fail.
  EXPECT_EQ(UTF8Of(DNSLookup("localhost", -1, false)), "");
  // Given an address, the lookup goes the other way and yields the name.
  EXPECT_THAT(UTF8Of(DNSLookup("127.0.0.1", 80, false)), HasSubstr("localhost"));

  for (auto [host, reachable] : {std::pair("localhost", true), {"192.0.2.77", false}, {"no..such..name", false}}) {
    // The probe reads its host from the environment. The last argument lets each round replace the
    // value of the one before.
    setenv("DUZEVU_PROBE_HOST", host, true);
    EXPECT_EQ(NetworkSafeToConnect(nullptr), reachable) << host;
  }
}

// A socket that is to keep to an interface which has gone, or never was, fails rather than take every interface.
TEST(NetworkInterfaces, ASocketKeepsToItsOwnOrFails) {
  ObjectLeakCheck leaks;
  auto gone = NewInstance<NetworkInterfaceObject>(NetworkInterfaceClass());
  // One past the last valid index, set directly on the object because GetNetworkInterfaceObject
  // would raise for it. With two interfaces it is 2.
  gone->index = SystemGetNetworkInterfaceCount();
  Log log;
  auto stream = NewTCPSocket();
  auto datagrams = NewInstance<UDPSocketControl>(UDPSocketClass());
  auto server = NewInstance<ServerSocketControl>(ServerSocketClass());
  LogCoreEvents(stream.get(), &log);
  LogCoreEvents(datagrams.get(), &log);
  host::AddHandler(server.get(), "AddSocket", [](ServerSocketControl*) { return NewTCPSocket().Detach(); });
  host::AddHandler(server.get(), "Error",
                   [&](ServerSocketControl*, int32_t code) { log.push_back("Server " + std::to_string(code)); });
  stream->networkInterface = datagrams->networkInterface = server->networkInterface = gone;
  PlainSocket listener = PlainSocket::Listening();
  ConnectTo(stream.get(), listener.Port());
  // Port 0 lets the system choose, so the failure to listen cannot come from a port that is in
  // use.
  SocketPortSetter(stream.get(), 0, 0);
  SocketListen(stream.get());
  ServerSocketListen(server.get());
  SocketConnect(datagrams.get());
  // The entries follow the order of the four calls, and no pass of the loop is needed to get them.
  // Streams report the system's EADDRNOTAVAIL, 99, as it is; for datagrams it becomes 107.
  EXPECT_THAT(std::exchange(log, {}), ElementsAre("Error 99", "Error 99", "Server 99", "Error 107"));

  datagrams->networkInterface = nullptr;
  SocketConnect(datagrams.get());
  // The socket is bound by now, so what fails below is the choice of interface for the group and
  // not the start.
  datagrams->networkInterface = gone;
  EXPECT_FALSE(SocketJoinMulticastGroup(datagrams.get(), string("239.1.2.3").get()));
  EXPECT_THAT(log, ElementsAre("Error 107"));
  // The failed join leaves the datagram socket open, while the stream and the server, which never
  // started, are not counted.
  EXPECT_EQ(DebuggerSocketCount(), 1);
  socketClose(datagrams.get());
}

// The text before a zero byte names another host, which must not be reached instead.
TEST(HostNames, NoneHoldsAZeroByte) {
  ObjectLeakCheck leaks;
  PlainSocket listener = PlainSocket::Listening(), peer = PlainSocket::Bound(SOCK_DGRAM);
  auto stream = NewTCPSocket();
  auto datagrams = NewInstance<UDPSocketControl>(UDPSocketClass());
  Log log;
  LogCoreEvents(stream.get(), &log);
  LogCoreEvents(datagrams.get(), &log);
  host::AddHandler(stream.get(), "Connected", [&](SocketControl*) { log.push_back("Connected"); });
  SocketConnect(datagrams.get());
  // Taking a string_view keeps a zero byte that an sv literal holds, along with what follows it.
  auto at = [](std::string_view text) { return string(text, kEncodingUTF8); };

  // The listener does accept on this port, so a name cut at the zero byte would log "Connected"
  // instead.
  ConnectTo(stream.get(), listener.Port(), at("127.0.0.1\0.example.com"sv));
  EXPECT_THAT(NextEvents(&log), ElementsAre("Error 103"));
  UDPSocketWrite(datagrams.get(), at("127.0.0.1\0x:" + std::to_string(peer.Port())).get(), string("x").get());
  EXPECT_THAT(std::exchange(log, {}), ElementsAre("Error 103"));
  SocketConnect(datagrams.get());
  EXPECT_FALSE(SocketJoinMulticastGroup(datagrams.get(), at("239.1.2.3\0"sv).get()));
  EXPECT_THAT(std::exchange(log, {}), ElementsAre("Error 22"));
  EXPECT_EQ(TakeText(NetworkLookupIPAddress(nullptr, at("localhost\0.example.com"sv).get())), "");
  EXPECT_EQ(TakeText(NetworkLookupDNSAddress(nullptr, at("127.0.0.1\0.example.com"sv).get())), "");
  EXPECT_FALSE(SafeToConnect(at("127.0.0.1\0"sv)));

  // What the same texts name without the zero byte is there.
  EXPECT_EQ(TakeText(NetworkLookupIPAddress(nullptr, at("localhost").get())), "127.0.0.1");
  EXPECT_TRUE(SafeToConnect(at("127.0.0.1")));
  socketClose(stream.get());
  socketClose(datagrams.get());
}

// While it lasts, this thread sees its own file as /etc/hosts, in a mount namespace of its own; then it goes back to
// the process's, and the other tests of the process see the system's file again.
class OwnHostsFile {
 public:
  // The present namespace is opened before unshare, since afterwards the same path would name the
  // new one. It is the thread's entry in /proc because unshare moves this thread alone.
  explicit OwnHostsFile(std::string_view lines) : usual_(open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC)) {
    WriteWholeFile(folder_ / "hosts", lines);
    // The order matters: the mounts are made private before the file is bound over /etc/hosts, as
    // a shared mount would pass the change on to the system's namespace.
    ready_ = usual_ && unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
             mount((folder_ / "hosts").c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) == 0;
  }
  // This body runs before the members are destroyed, so usual_ is still open, and the thread has
  // left the mount before folder_, declared first and so destroyed last, goes.
  ~OwnHostsFile() {
    if (usual_ && setns(usual_.get(), CLONE_NEWNS) != 0) ADD_FAILURE() << "cannot go back to the usual mounts";
  }
  bool Ready() const { return ready_; }

 private:
  TemporaryFolder folder_;
  FileDescriptor usual_;
  bool ready_ = false;
};

// A name in another script is looked up by the ASCII form that the resolver knows, as other programs look it up.
TEST(HostNames, InOtherScriptsAreFound) {
  const std::string systemHosts = ReadWholeFile("/etc/hosts");
  {
    // The file knows just the ASCII forms, so a name that reached the resolver unconverted would
    // not be found. The block ends the object's life before the system's file is read again for
    // comparison.
    OwnHostsFile hosts("127.0.0.1 localhost xn--bcher-kva.example _sip.xn--bcher-kva.example\n");
    if (!hosts.Ready()) GTEST_SKIP() << "no mount namespaces here";
    ObjectLeakCheck leaks;
    // An underscore is as welcome as in an ASCII name.
    for (const string& name : {Text("bücher.example"), ConvertEncoding(Text("BÜCHER.example"), kEncodingUTF16LE),
                               Text("_sip.bücher.example")}) {
      EXPECT_EQ(TakeText(NetworkLookupIPAddress(nullptr, name.get())), "127.0.0.1") << UTF8Of(name);
    }
    // A lone FC byte is not valid UTF-8, and the lookup must come back empty. The literal is split
    // because the c after it would be read as another hexadecimal digit.
    EXPECT_EQ(TakeText(NetworkLookupIPAddress(nullptr, string("b\xFC"
                                                              "cher.example"sv,
                                                              kEncodingUTF8)
                                                           .get())),
              "");

    PlainSocket listener = PlainSocket::Listening(), peer = PlainSocket::Bound(SOCK_DGRAM);
    auto stream = NewTCPSocket();
    auto datagrams = NewInstance<UDPSocketControl>(UDPSocketClass());
    Log log;
    LogCoreEvents(stream.get(), &log);
    host::AddHandler(stream.get(), "Connected", [&](SocketControl*) { log.push_back("Connected"); });
    ConnectTo(stream.get(), listener.Port(), Text("bücher.example"));
    EXPECT_THAT(NextEvents(&log), ElementsAre("Connected"));
    SocketConnect(datagrams.get());
    UDPSocketWrite(datagrams.get(), Text("bücher.example:" + std::to_string(peer.Port())).get(), string("x").get());
    EXPECT_EQ(peer.Receive(), "x");
    socketClose(stream.get());
    socketClose(datagrams.get());
  }
  EXPECT_EQ(ReadWholeFile("/etc/hosts"), systemHosts);
}

TEST(WakeOnLAN, ReadsEveryFormOfAHardwareAddress) {
  // All four mean 00 1B 2C 3D 04 00. Separators may be mixed and let a group be short, so 4 is
  // read as 04; of a longer group the last two digits count, so f2C is 2C; a missing sixth group
  // is 00.
  for (const char* form : {"00:1b:2c:3d:04:00", "001B2C3D0400", "0.1B.2C.3D.4.0", "0-1B:f2C-3D-4"}) {
    EXPECT_EQ(WakeOnLANPacket(form).Bytes(), WakePacket("\x00\x1B\x2C\x3D\x04\x00"sv)) << form;
  }
}

}  // namespace
}  // namespace duzevu
