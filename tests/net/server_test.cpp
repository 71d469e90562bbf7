/*
 * Drives a ServerSocket with plain clients from the same process and checks its pool of waiting
 * sockets, its limits, its errors and its behaviour when handlers interfere. The server asks for
 * sockets through AddSocket, which the fixture counts and passes on to a function that a test can
 * replace at any time. Pass and PassUntil run the loop in which the pool is filled and connections
 * are served. DebuggerSocketCount takes in the listener as well as waiting and connected sockets,
 * which explains the sums in the checks.
 */
#include <sys/resource.h>

#include "core/arrays/arrays.h"
#include "loopback.h"
#include "support/files.h"
#include "support/process.h"

namespace duzevu {
namespace {

// A ServerSocket of echo sockets, unless a test supplies others.
class Server : public testing::Test {
 protected:
  Server() { MakeServer(); }

  // Separate from the constructor so that a test can start over with a new server. The handler
  // looks up supply at each call and raises the count first, so a supplier sees 3 during the third
  // call. Detach hands the reference over to the server.
  void MakeServer() {
    server = NewInstance<ServerSocketControl>(ServerSocketClass());
    host::AddHandler(server.get(), "AddSocket", [this](ServerSocketControl*) {
      ++supplied;
      return supply().Detach();
    });
  }

  // The limits come first because a maximum set after Listen has no effect on that Listen.
  void Listen(int32_t minimum, int32_t maximum) {
    ServerSocketSetMinSockets(server.get(), 0, minimum);
    ServerSocketSetMaxSockets(server.get(), 0, maximum);
    ServerSocketListen(server.get());
  }

  PlainSocket NewClient() { return PlainSocket::ConnectedTo(ServerSocketPortGetter(server.get())); }
  int32_t ActiveCount() { return ElementCount(Adopt(ServerSocketGetActiveSockets(server.get())).get()); }

  static bool Echoes(const PlainSocket& client, const std::string& text = "ping") {
    client.Send(text);
    return client.Receive() == text;
  }

  // Declared first and so destroyed last, after supply and server have let go of their objects.
  ObjectLeakCheck leaks;
  std::function<Ref<SocketControl>()> supply = NewEchoSocket;
  int supplied = 0;
  Ref<ServerSocketControl> server;
};

TEST_F(Server, FillsWithTenMoreThanTheMinimumAndThenInTens) {
  Listen(2, 100);
  std::vector<PlainSocket> clients;
  for (int count = 1; count <= 11; ++count) {
    clients.push_back(NewClient());  // the first is there before the pool is
    ASSERT_TRUE(Echoes(clients.back()));
    // The pool starts with 2 + 10 = 12. Ten clients leave 2 waiting, which is still the minimum;
    // the eleventh leaves 1, and ten more make 22.
    EXPECT_EQ(supplied, count <= 10 ? 12 : 22);
  }
  EXPECT_EQ(ActiveCount(), 11);

  server = nullptr;
  // The listener and the 11 sockets still waiting go with the server. The 11 connected ones live
  // on and still answer.
  EXPECT_EQ(DebuggerSocketCount(), 11);
  EXPECT_TRUE(Echoes(clients[0]));
  clients.clear();
  EXPECT_TRUE(PassUntil([] { return DebuggerSocketCount() == 0; }));
}

TEST_F(Server, ClosesConnectionsBeyondTheMaximum) {
  ServerSocketListen(server.get());
  ServerSocketSetMaxSockets(server.get(), 0, 5);  // too late for this Listen
  PlainSocket first = NewClient();
  EXPECT_TRUE(Echoes(first));
  // An empty read is the end of the connection: the limit in force is one client, and the first
  // has that place.
  EXPECT_EQ(NewClient().Receive(), "");
  first.CloseWithReset();
  ASSERT_TRUE(PassUntil([&] { return ActiveCount() == 0; }));
  EXPECT_TRUE(Echoes(NewClient()));
  ASSERT_TRUE(PassUntil([&] { return ActiveCount() == 0; }));

  // The kernel has completed this connection, but the server stops before a pass could take it up,
  // so it never becomes active.
  PlainSocket late = NewClient();
  ServerSocketStopListening(server.get());
  Pass();
  EXPECT_EQ(ActiveCount(), 0);
  EXPECT_FALSE(serverSocketIsListening(server.get()));
  EXPECT_GE(ServerSocketGetHandle(server.get()), 0);
}

TEST_F(Server, ServesFifteenHundredClients) {
  constexpr int kClients = 1500;
  rlimit limit;
  getrlimit(RLIMIT_NOFILE, &limit);
  // Both ends of each connection are in this process, so 1500 clients take some 3000 descriptors
  // besides those of the pool.
  limit.rlim_cur = limit.rlim_max;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  Listen(50, kClients);
  std::vector<PlainSocket> clients;
  while (clients.size() < kClients) {
    clients.push_back(NewClient());
    // The server accepts as the clients come, rather than face a backlog of all of them.
    Pass();
  }
  ASSERT_TRUE(PassUntil([&] { return ActiveCount() == kClients; }));
  // Descriptor numbers differ between open clients, so an answer sent to the wrong one would show.
  for (const PlainSocket& client : clients) client.Send(std::to_string(client.get()));
  for (const PlainSocket& client : clients) ASSERT_EQ(client.Receive(), std::to_string(client.get()));
  clients.clear();
  EXPECT_TRUE(PassUntil([&] { return ActiveCount() == 0; }));
}

TEST_F(Server, AnswersCurl) {
  supply = [] {
    auto socket = NewTCPSocket();
    host::AddHandler(socket.get(), "DataAvailable", [](SocketControl* self) {
      // The request may arrive in pieces. Looking ahead leaves the bytes in place until the blank
      // line that ends it is there.
      if (!TakeBytes(socketLookahead(self, nullptr)).ends_with("\r\n\r\n")) return;
      // The first ten characters of the request are "GET /hello".
      Write(self, "HTTP/1.0 200 OK\r\n\r\n" + ReadAll(self).substr(0, 10));
      TCPSocketFlush(self);
      socketClose(self);
    });
    return socket;
  };
  Listen(1, 1);
  TemporaryFolder folder;
  std::string url = "http://127.0.0.1:" + std::to_string(ServerSocketPortGetter(server.get())) + "/hello";
  // curl runs in the background because this thread must run the loop that answers it. The page
  // gets its final name after curl has ended, so a file that exists is complete.
  RunProcess(
      {"sh", "-c", "(curl -s --noproxy '*' -o \"$1.part\" \"$0\"; mv \"$1.part\" \"$1\") &", url, folder / "page"});
  ASSERT_TRUE(PassUntil([&] { return exists(folder / "page"); }));
  EXPECT_EQ(ReadWholeFile(folder / "page"), "GET /hello");
}

TEST_F(Server, CanListenAgainAfterAnError) {
  std::vector<int32_t> codes;
  host::AddHandler(server.get(), "Error", [&](ServerSocketControl*, int32_t code) { codes.push_back(code); });
  PlainSocket occupant = PlainSocket::Listening();
  ServerSocketPortSetter(server.get(), 0, occupant.Port());
  Listen(-1, 1);
  // Beyond 65535, so this is refused as no port at all, 107, and not as one in use, 105.
  ServerSocketPortSetter(server.get(), 0, occupant.Port() + 65536);
  Listen(-1, 1);
  EXPECT_THAT(codes, ElementsAre(105, 107));
  EXPECT_FALSE(serverSocketIsListening(server.get()));
  EXPECT_EQ(ActiveCount(), 0);
  EXPECT_EQ(DebuggerSocketCount(), 0);

  ServerSocketPortSetter(server.get(), 0, 0);
  supplied = 0;
  Listen(-1, 1);
  Pass();
  // A minimum of -1 fills like 1: 1 + 10.
  EXPECT_EQ(supplied, 11);
}

TEST_F(Server, TheFillStopsAtNilAndIsTriedAgain) {
  supply = [&] { return supplied == 3 ? nullptr : NewEchoSocket(); };
  Listen(1, 1);
  EXPECT_EQ(Raised(Pass), "NilObjectException");
  EXPECT_EQ(supplied, 3);
  Pass();
  // The listener, the two sockets supplied before the nil, and a whole new fill of 1 + 10, which
  // does not deduct those two.
  EXPECT_EQ(DebuggerSocketCount(), 1 + 2 + 11);
}

TEST_F(Server, ListsASocketOnceAndReplacesOneThatIsClosedWhileWaiting) {
  auto only = NewEchoSocket();
  supply = [&] { return only; };
  Listen(1, 1);
  Pass();
  // The listener and one socket, however often the supplier returned it.
  EXPECT_EQ(DebuggerSocketCount(), 2);

  supply = NewEchoSocket;
  socketClose(only.get());
  only = nullptr;
  Pass();
  EXPECT_TRUE(Echoes(NewClient()));
  EXPECT_TRUE(PassUntil([&] { return ActiveCount() == 0; }));
}

TEST_F(Server, HandlersMayDoAnythingToIt) {
  for (bool inAddSocket : {true, false}) {
    for (Mischief mischief : {Mischief::kClose, Mischief::kListen, Mischief::kDropLastReference, Mischief::kDoEvents}) {
      SCOPED_TRACE(std::to_string(inAddSocket) + " " + std::to_string(static_cast<int>(mischief)));
      bool done = false;
      auto misbehave = [&] {
        // Acts once; otherwise the passes that kDoEvents runs in here could enter it again.
        if (std::exchange(done, true)) return;
        if (mischief == Mischief::kClose) ServerSocketClose(server.get());
        if (mischief == Mischief::kListen) ServerSocketListen(server.get());
        if (mischief == Mischief::kDropLastReference) server = nullptr;
        if (mischief == Mischief::kDoEvents) Pass();
      };
      supplied = 0;
      supply = [&] {
        if (inAddSocket && supplied == 3) misbehave();
        auto socket = NewTCPSocket();
        host::AddHandler(socket.get(), "Connected", [&](SocketControl* self) {
          misbehave();
          socketClose(self);
        });
        return socket;
      };
      // A new server for each round, as the one before may be closed or gone.
      MakeServer();
      Listen(1, 1);
      if (!inAddSocket) NewClient();
      ASSERT_TRUE(PassUntil([&] { return done; }));
      Pass();

      // Listening anew gives a listener and 11 waiting sockets, 12. Nested passes leave the same
      // 12 in AddSocket, but 11 after a client, whose socket has closed itself. Closing or
      // dropping the server leaves none.
      int expected = mischief == Mischief::kListen ? 12 : mischief == Mischief::kDoEvents ? 11 + inAddSocket : 0;
      EXPECT_EQ(DebuggerSocketCount(), expected);
    }
  }
}

}  // namespace
}  // namespace duzevu
