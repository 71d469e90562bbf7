/*
 * Checks sockets that meet at a file path in a temporary folder, from the first connection to the
 * removal of the file. The fixture's path names that file for both ends, and a plain system
 * listener takes the server's part where a test needs a known backlog or a stale file. Results are
 * read as error codes right after a call, or awaited by running the loop.
 */
#include <sys/un.h>

#include <thread>

#include "duzevu/ipc_sockets.h"
#include "loopback.h"
#include "support/files.h"

namespace duzevu {
namespace {

class IPC : public testing::Test {
 protected:
  static void SetPath(IPCSocketControl* socket, const std::string& path) { SetPath(socket, Text(path)); }
  // Finds the setter by name in the class's property table and calls it with the argument from the
  // same row. The other overload ends here too; this one keeps the encoding that the caller chose.
  static void SetPath(IPCSocketControl* socket, const string& path) {
    for (int32_t row = 0; row < AsObject(socket)->classPtr->properties.count; ++row) {
      const RuntimeProperty& property = AsObject(socket)->classPtr->properties.rows[row];
      if (BytesOf(property.name) != "Path") continue;
      CodeAs<void(IPCSocketControl*, intptr_t, stringStorage*)>(property.setter)(socket, property.argument, path.get());
    }
  }

  Ref<IPCSocketControl> NewSocket() {
    auto socket = NewInstance<IPCSocketControl>(IPCSocketClass());
    SetPath(socket.get(), path);
    return socket;
  }

  // A backlog of 0 still leaves room for one waiting connection, which RemovesOnlyAStaleSocketFile
  // counts on. Closing the descriptor does not delete the file, so dropping the result leaves a
  // stale socket.
  FileDescriptor PlainListener() {
    FileDescriptor listener(socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address = {.sun_family = AF_UNIX};
    // The initializer zeroes the rest of the address, so a copy that stops one byte short of the
    // end stays terminated.
    path.native().copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listener.get(), 0), 0);
    return listener;
  }

  // What LastErrorCode is after the call.
  static int32_t Outcome(void (*call)(IPCSocketControl*), const Ref<IPCSocketControl>& socket) {
    call(socket.get());
    return IPCSocketLastErrorGetter(socket.get());
  }

  // Members are destroyed in reverse order, so the leak check goes last. The path has to follow
  // folder, from which it is built.
  ObjectLeakCheck leaks;
  TemporaryFolder folder;
  std::filesystem::path path = folder / "s";
};

TEST_F(IPC, CarriesOneConnection) {
  auto server = NewSocket(), client = NewSocket();
  ASSERT_EQ(Outcome(IPCSocketListen, server), 0);
  ASSERT_EQ(Outcome(IPCSocketConnect, client), 0);
  EXPECT_TRUE(IPCSocketIsConnected(client.get()));
  IPCSocketWrite(client.get(), string("hello").get());
  ASSERT_TRUE(PassUntil([&] { return IPCSocketBytesAvailable(server.get()) == 5; }));
  EXPECT_EQ(Outcome(IPCSocketConnect, NewSocket()), 103);

  client = nullptr;
  // The client's departure shows as error 102, but the bytes it sent stay readable: EOF is false
  // until the last of the five is taken.
  ASSERT_TRUE(PassUntil([&] { return IPCSocketHadError(server.get()); }));
  EXPECT_EQ(IPCSocketLastErrorGetter(server.get()), 102);
  EXPECT_FALSE(exists(path));
  EXPECT_EQ(TakeBytes(IPCSocketLookahead(server.get(), nullptr)), "hello");
  EXPECT_EQ(TakeBytes(IPCSocketRead(server.get(), 2, nullptr)), "he");
  EXPECT_FALSE(IPCSocketEOF(server.get()));
  EXPECT_EQ(TakeBytes(IPCSocketReadAll(server.get(), nullptr)), "llo");
  EXPECT_TRUE(IPCSocketEOF(server.get()));
}

// The listener takes the first client only, even when others come before it has.
TEST_F(IPC, RefusesTheClientsAfterTheFirstBeforeItIsTaken) {
  auto server = NewSocket();
  ASSERT_EQ(Outcome(IPCSocketListen, server), 0);
  Log log;
  std::vector<Ref<IPCSocketControl>> clients;
  for (int i = 0; i < 3; ++i) {
    auto client = NewSocket();
    host::AddHandler(client.get(), "Connected", [&log, i](IPCSocketControl*) { log.push_back(std::to_string(i)); });
    EXPECT_EQ(Outcome(IPCSocketConnect, client), i == 0 ? 0 : 103) << i;
    clients.push_back(client);
  }
  ASSERT_TRUE(PassUntil([&] { return IPCSocketIsConnected(server.get()); }));
  EXPECT_THAT(log, ElementsAre("0"));
}

TEST_F(IPC, FourMegabytesFlushedAndClosedArriveWhole) {
  FileDescriptor listener = PlainListener();
  std::string sent = RandomBytes(4 << 20), received;
  auto client = NewSocket();
  ASSERT_EQ(Outcome(IPCSocketConnect, client), 0);
  // The thread has to read while the client flushes, as 4 MB are more than a socket normally
  // buffers. The connection made above waits in the backlog until accept.
  std::thread reader([&] {
    FileDescriptor connection(accept(listener.get(), nullptr, nullptr));
    char bytes[4096];
    for (ssize_t count; (count = read(connection.get(), bytes, sizeof bytes)) > 0;) received.append(bytes, count);
  });
  IPCSocketWrite(client.get(), Raw(sent).get());
  IPCSocketFlush(client.get());
  IPCSocketClose(client.get());
  // The thread writes to received, so it must have ended before the comparison.
  reader.join();
  EXPECT_TRUE(received == sent);
}

TEST_F(IPC, RemovesOnlyAStaleSocketFile) {
  auto socket = NewSocket();
  WriteWholeFile(path, "precious");
  EXPECT_EQ(Outcome(IPCSocketListen, socket), 105);
  EXPECT_EQ(ReadWholeFile(path), "precious");
  remove(path);

  FileDescriptor listener = PlainListener();
  EXPECT_EQ(Outcome(IPCSocketListen, socket), 105);
  EXPECT_EQ(Outcome(IPCSocketConnect, socket), 0) << "the probe has not used the backlog up";
  EXPECT_EQ(Outcome(IPCSocketConnect, socket), 103) << "the backlog is full";
  EXPECT_TRUE(is_socket(path));

  // Closing the listener leaves its file behind, now stale, and Listen may replace it.
  listener = {};
  host::AddHandler(socket.get(), "Error", [](IPCSocketControl* self) { IPCSocketListen(self); });
  EXPECT_EQ(Outcome(IPCSocketListen, socket), 0);
  EXPECT_EQ(Outcome(IPCSocketConnect, NewSocket()), 0);
}

TEST_F(IPC, RefusesUnusablePaths) {
  constexpr TextEncoding kShiftJIS = 0x0A01;
  auto socket = NewSocket();
  EXPECT_EQ(Outcome(IPCSocketConnect, socket), 103);
  // The 120 characters alone exceed sun_path, which has 108 bytes on Linux.
  SetPath(socket.get(), folder / std::string(120, 'x'));
  EXPECT_EQ(Outcome(IPCSocketListen, socket), ENAMETOOLONG);
  EXPECT_TRUE(is_empty(folder.Path()));
  // A byte that Shift-JIS cannot read would reach the system as "?", and so name another program's socket, stale here.
  path = folder / "s?";
  // The returned descriptor closes at once, which leaves the stale file that Listen must not
  // touch.
  PlainListener();
  for (auto call : {IPCSocketConnect, IPCSocketListen, IPCSocketClose}) {
    SetPath(socket.get(), string((folder / "s\x81").native(), kShiftJIS));
    EXPECT_EQ(Outcome(call, socket), call == IPCSocketClose ? 0 : EINVAL);
  }
  EXPECT_TRUE(is_socket(path));
  SetPath(socket.get(), std::string());
  EXPECT_EQ(Outcome(IPCSocketConnect, socket), 106);
  EXPECT_EQ(Outcome(IPCSocketPoll, socket), 106);
  EXPECT_EQ(Outcome(IPCSocketClose, socket), 0);
}

TEST_F(IPC, HandlersMayDoAnythingToTheirSocket) {
  for (const char* event : {"Connected", "DataAvailable", "Error"}) {
    for (Mischief mischief : kAllMischief) {
      SCOPED_TRACE(event + " "s + std::to_string(static_cast<int>(mischief)));
      auto socket = NewSocket(), peer = NewSocket();
      bool done = false;
      host::AddHandler(socket.get(), event, [&](IPCSocketControl* self) {
        // Only the first event does the mischief. Later ones return here, so a handler that
        // connects, listens or runs the loop cannot set itself off again.
        if (std::exchange(done, true)) return;
        if (mischief == Mischief::kClose) IPCSocketClose(self);
        if (mischief == Mischief::kConnect) IPCSocketConnect(self);
        if (mischief == Mischief::kListen) IPCSocketListen(self);
        if (mischief == Mischief::kDropLastReference) socket = nullptr;
        if (mischief == Mischief::kDoEvents) Pass();
      });
      // The peer connects, writes and closes before the test runs the loop, so one round brings
      // the socket all three events.
      IPCSocketListen(socket.get());
      IPCSocketConnect(peer.get());
      IPCSocketWrite(peer.get(), string("x").get());
      IPCSocketFlush(peer.get());
      IPCSocketClose(peer.get());
      ASSERT_TRUE(PassUntil([&] { return done; }));
      for (int i = 0; i < 3; ++i) Pass();
      // The size is compared with a bool: a socket that listens again leaves one entry and its
      // file, the other cases leave neither.
      EXPECT_EQ(SocketList().size(), mischief == Mischief::kListen);
      EXPECT_EQ(exists(path), mischief == Mischief::kListen);
    }
  }
}

}  // namespace
}  // namespace duzevu
