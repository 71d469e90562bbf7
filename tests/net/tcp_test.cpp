/*
 * Checks the order of a TCPSocket's events, its error codes, its buffers and its lifetime over
 * loopback connections. Events come out of passes of the loop, and the tests compare the log pass
 * by pass, since what shares a pass is part of the behaviour. Where a peer or a flush would block,
 * a second thread takes one side. Later tests leave the fixture: they let handlers close, restart
 * or release their own socket, run sockets over pipes and standard streams, and check how system
 * error numbers are translated.
 */
#include <fcntl.h>

#include <thread>

#include "core/exceptions/exception_classes.h"
#include "loopback.h"
#include "net/tcp_socket_posix.h"
#include "support/files.h"
#include "support/process.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {
namespace {

// A TCPSocket whose events are logged, and a plain socket for it to talk to.
class TCP : public testing::Test {
 protected:
  TCP() {
    LogCoreEvents(socket, &log);
    host::AddHandler(socket, "Connected", [this](SocketControl*) { log.push_back("Connected"); });
    // The result tells the socket whether to give up the rest of the data, so a test cancels by
    // setting cancelSending.
    host::AddHandler(socket, "SendProgress", [this](SocketControl*, int32_t sent, int32_t left) -> uint8_t {
      log.push_back("Sent " + std::to_string(sent) + (left > 0 ? ", more" : ""));
      return cancelSending;
    });
  }
  ~TCP() override { socketClose(socket); }

  // Connects and returns the peer's end, having checked that Connected is the one event so far.
  // The listener stays open, so a test can call this again to start the same socket anew.
  PlainSocket Establish() {
    ConnectTo(socket, listener.Port(), "LocalHost");
    EXPECT_THAT(NextEvents(&log), ElementsAre("Connected"));
    return listener.Accept();
  }

  ObjectLeakCheck leaks;
  Ref<SocketControl> reference = NewTCPSocket();
  SocketControl* socket = reference.get();
  PlainSocket listener = PlainSocket::Listening();
  Log log;
  bool cancelSending = false;
};

TEST_F(TCP, RaisesItsEventsInOrder) {
  // Bytes written before Connect are dropped: the peer receives just "hello" below.
  Write(socket, "discarded by Connect");
  PlainSocket peer = Establish();
  EXPECT_EQ(TakeText(socketRemoteAddressGetter(socket)), "127.0.0.1");
  EXPECT_NE(SocketPortGetter(socket), listener.Port());

  peer.Send("0123456789");
  // Waits for the peer's bytes without raising events, so that the next pass finds both data to
  // read and data to send.
  socket->socket->WaitForWork(10'000);
  Write(socket, "hello");
  EXPECT_THAT(NextEvents(&log), ElementsAre("Data", "Sent 5"));
  EXPECT_THAT(NextEvents(&log), ElementsAre("Complete"));
  // Asking for the events also clears them, so the second call gives 0.
  EXPECT_EQ(socketGetEvents(socket), 1 | 4 | 8 | 32);
  EXPECT_EQ(socketGetEvents(socket), 0);
  EXPECT_EQ(peer.Receive(), "hello");

  peer.Close();
  EXPECT_THAT(NextEvents(&log), ElementsAre("Error 102"));
  EXPECT_EQ(SocketGetHandle(socket), -1);
  // While connected this was the local port; after the end it is again the port that was set for
  // connecting.
  EXPECT_EQ(SocketPortGetter(socket), listener.Port());
  EXPECT_TRUE(SocketHadError(socket));

  // What was received outlasts the connection. Of ten bytes a read of -1 takes none, a read of 3
  // takes "012", and the lookahead leaves the other seven for the last read, which asks for 99.
  // Only then is it the end.
  EXPECT_FALSE(TCPSocketEof(socket));
  EXPECT_EQ(TakeBytes(pluginSocketRead(socket, -1)), "");
  EXPECT_EQ(TakeBytes(pluginSocketRead(socket, 3)), "012");
  EXPECT_EQ(string::Adopt(pluginSocketLookahead(socket)).Encoding(), kEncodingUnknown);
  string rest = string::Adopt(socketRead(socket, 99, NewTextEncoding(kEncodingUTF8).get()));
  EXPECT_EQ(rest.Bytes(), "3456789");
  EXPECT_EQ(rest.Encoding(), kEncodingUTF8);
  EXPECT_TRUE(TCPSocketEof(socket));
}

TEST_F(TCP, EchoesEightMegabytes) {
  auto echo = NewEchoSocket();
  SocketListen(echo.get());
  PlainSocket client = PlainSocket::ConnectedTo(SocketPortGetter(echo.get()));
  std::string sent = RandomBytes(8 << 20), received;
  // The client's send blocks, so it has a thread of its own while this one reads the echo;
  // otherwise the buffers of both directions would fill and neither side could go on. The writer
  // is declared last and so is joined before the data and the client are destroyed.
  std::jthread writer([&] { client.Send(sent); });
  while (received.size() < sent.size() && !HasFailure()) received += client.Receive();
  EXPECT_TRUE(received == sent);
  socketClose(echo.get());
}

TEST_F(TCP, ReportsFailuresToStart) {
  // Bound but not listening: the port is taken, so no other program can answer on it, and the
  // system refuses the connection.
  PlainSocket deaf = PlainSocket::Bound(SOCK_STREAM);
  ConnectTo(socket, deaf.Port());
  EXPECT_THAT(NextEvents(&log), ElementsAre("Error 103"));

  ConnectTo(socket, 80, "no..such..name");
  // A failed lookup is reported within the call, whereas the refusal above came in a pass.
  EXPECT_THAT(std::exchange(log, {}), ElementsAre("Error 103"));

  SocketPortSetter(socket, 0, listener.Port());
  SocketListen(socket);
  EXPECT_THAT(std::exchange(log, {}), ElementsAre("Error 105"));
  EXPECT_EQ(DebuggerSocketCount(), 0);

  Establish();
  EXPECT_FALSE(SocketHadError(socket));
}

// The system would take such a number modulo 65536, and so reach another port. A port that a program kept in a 16-bit
// integer is negative above 32767, and is still its port.
TEST_F(TCP, RefusesNumbersThatAreNoPorts) {
  // Both are the listener's port modulo 65536. The lower one is two rounds down because one round
  // could be a valid 16-bit form: 40000 - 65536 = -25536 stands for 40000, but 40000 - 131072 =
  // -91072 stands for no port.
  for (int32_t port : {listener.Port() + 65536, listener.Port() - 2 * 65536}) {
    ConnectTo(socket, port);
    EXPECT_THAT(std::exchange(log, {}), ElementsAre("Error 107")) << port;
    SocketPortSetter(socket, 0, port);
    SocketListen(socket);
    EXPECT_THAT(std::exchange(log, {}), ElementsAre("Error 107")) << port;
  }
  EXPECT_EQ(DebuggerSocketCount(), 0);
  // A port above 32767 turns negative here, 40000 into -25536, and must still connect; a lower one
  // is unchanged.
  ConnectTo(socket, static_cast<int16_t>(listener.Port()));
  EXPECT_THAT(NextEvents(&log), ElementsAre("Connected"));
}

// The code outlasts the reset that follows Error, and Close; only starting anew clears it.
TEST_F(TCP, LastErrorCodeLastsUntilTheNextStart) {
  Establish().Close();
  EXPECT_THAT(NextEvents(&log), ElementsAre("Error 102"));
  socketClose(socket);
  EXPECT_EQ(socketLastErrorCode(socket), 102);
  Establish();
  EXPECT_EQ(socketLastErrorCode(socket), 0);
}

TEST_F(TCP, KeepsTheLastBytesOfAPeerThatResets) {
  PlainSocket peer = Establish();
  peer.Send("last words");
  peer.CloseWithReset();
  ASSERT_TRUE(PassUntil([&] { return SocketHadError(socket); }));
  // The reset must not overtake the data: Data comes first, and the bytes can still be read after
  // the error.
  EXPECT_THAT(log, ElementsAre("Data", "Error 102"));
  EXPECT_EQ(ReadAll(socket), "last words");
}

TEST_F(TCP, DisconnectRaisesErrorOnlyWhenConnected) {
  // Not connected yet, so this logs nothing; the single entry below is from the second call, which
  // raises it without a pass.
  SocketDisconnect(socket);
  PlainSocket peer = Establish();
  SocketDisconnect(socket);
  EXPECT_THAT(log, ElementsAre("Error 102"));
  EXPECT_EQ(peer.Receive(), "");
}

TEST_F(TCP, SendProgressCanCancel) {
  PlainSocket peer = Establish();
  cancelSending = true;
  // Three megabytes are more than one pass sends, so the first SendProgress still has bytes left
  // to cancel.
  Write(socket, std::string(3 << 20, 'x'));
  EXPECT_THAT(NextEvents(&log), ElementsAre(HasSubstr("more")));
  EXPECT_EQ(TCPSocketBytesLeftToSend(socket), 0);
  // Cancelling empties the buffer at once, but the event that reports it waits for the next pass.
  EXPECT_THAT(NextEvents(&log), ElementsAre("Aborted"));
}

TEST_F(TCP, FlushConnectsSendsAndAlwaysEnds) {
  Write(socket, "nowhere to go");
  // With no connection to send on, the flush drops the bytes instead of waiting for ever.
  TCPSocketFlush(socket);
  EXPECT_EQ(TCPSocketBytesLeftToSend(socket), 0);

  ConnectTo(socket, listener.Port());
  Write(socket, "abc");
  // The connection is not confirmed yet. The flush alone sees it through, sends, and raises all
  // three events without a pass.
  TCPSocketFlush(socket);
  EXPECT_THAT(log, ElementsAre("Connected", "Sent 3", "Complete"));

  listener.Accept().Close();
  // More than the system's buffers take, so the flush cannot finish before it meets the closed
  // peer. The error must end it.
  Write(socket, std::string(16 << 20, 'x'));
  TCPSocketFlush(socket);
  EXPECT_EQ(log.back(), "Error 102");
  EXPECT_EQ(TCPSocketBytesLeftToSend(socket), 0);
}

TEST_F(TCP, AnErrorHandlerCanFlushToAPeerThatHasOnlyFinishedWriting) {
  const std::string answer = RandomBytes(8 << 20);
  std::string received(answer.size(), '\0');
  auto server = NewTCPSocket();
  host::AddHandler(server.get(), "Error", [&](SocketControl* self) {
    Write(self, answer);
    TCPSocketFlush(self);
  });
  SocketListen(server.get());
  PlainSocket client = PlainSocket::ConnectedTo(SocketPortGetter(server.get()));
  // The client ends its own direction and can still read. The server takes this as the end and
  // raises Error, in whose handler the answer goes out.
  shutdown(client.get(), SHUT_WR);
  // Reads until all eight megabytes are there. It needs its own thread because the handler's flush
  // holds this one until the data has been taken.
  std::thread reader([&] { recv(client.get(), received.data(), received.size(), MSG_WAITALL); });
  EXPECT_TRUE(PassUntil([&] { return SocketHadError(server.get()); }));
  reader.join();
  EXPECT_TRUE(received == answer);
}

TEST_F(TCP, APlainListenerTakesOneConnectionAndKeepsItselfAlive) {
  // Taken before the socket exists, to show at the end that it has been released.
  int32_t objects = RuntimeDebugObjectCount();
  auto echo = NewEchoSocket();
  pluginSocketListen(echo.get());
  int port = SocketPortGetter(echo.get());
  EXPECT_EQ(Adopt(DebuggerSocketLookup(nullptr, 0)), echo.get());
  EXPECT_EQ(DebuggerSocketLookup(nullptr, 1), nullptr);
  // This was the test's last reference. The listening socket must live on without it, and go once
  // its connection has ended.
  echo = nullptr;

  PlainSocket first = PlainSocket::ConnectedTo(port);
  first.Send("ping");
  EXPECT_EQ(first.Receive(), "ping");
  // The first connection used up the listener, so a second one is refused.
  ConnectTo(socket, port);
  EXPECT_THAT(NextEvents(&log), ElementsAre("Error 103"));
  first.Close();
  EXPECT_TRUE(PassUntil([&] { return RuntimeDebugObjectCount() == objects; }));
}

TEST_F(TCP, OnlyDelegatesHearWhileTheDebuggerHasStoppedTheProgram) {
  struct : TCPSocketDelegate {
    void SocketDataReceived(TCPSocket* wire) override { heard += wire->ReadDataAll().Bytes(); }
    std::string heard;
  } delegate;
  PlainSocket peer = Establish();
  auto wire = CreateTCPSocket(nullptr, delegate);
  wire->Connect("127.0.0.1", listener.Port());
  PlainSocket debugger = listener.Accept();
  // The socket with a delegate is not among those counted; the one is the fixture's.
  EXPECT_EQ(DebuggerSocketCount(), 1);

  DebuggerSuspendSocketDispatcher();
  peer.Send("later");
  debugger.Send("now");
  while (delegate.heard.empty()) {
    // With the dispatcher suspended, NetIdle still serves the delegate's socket. Waiting first
    // keeps the loop from spinning.
    wire->WaitForWork(10'000);
    NetIdle(true);
  }
  EXPECT_EQ(delegate.heard, "now");
  EXPECT_EQ(SocketBytesAvailable(socket), 0);
  // Ordinary passes do read the five bytes of "later" while suspended, but hold back the event
  // until the dispatcher resumes.
  ASSERT_TRUE(PassUntil([&] { return SocketBytesAvailable(socket) == 5; }));
  EXPECT_THAT(log, ElementsAre());
  DebuggerResumeSocketDispatcher();
  EXPECT_THAT(NextEvents(&log), ElementsAre("Data"));
}

TEST_F(TCP, AnExceptionEndsThePassAndLosesNoEvent) {
  PlainSocket peer = Establish();
  auto newer = NewTCPSocket();
  host::AddHandler(newer.get(), "Connected", [](SocketControl*) { RaiseOutOfBoundsException(); });
  ConnectTo(newer.get(), listener.Port());
  peer.Send("x");
  // Both sockets have work before the pass begins, so the exception strikes while the other event
  // is still due. The empty log shows that it was not raised in that pass, and the next one brings
  // it.
  socket->socket->WaitForWork(10'000);
  newer->socket->WaitForWork(10'000);
  EXPECT_EQ(Raised(Pass), "OutOfBoundsException");
  EXPECT_THAT(log, ElementsAre());
  EXPECT_THAT(NextEvents(&log), ElementsAre("Data"));
  socketClose(newer.get());
}

// A socket connected to a plain peer, whose DataAvailable is the test's.
struct Connected {
  // The members are initialised in order: the connection is begun before the blocking Accept,
  // which would otherwise wait for ever. The handler is added before any pass runs, so no event
  // can be missed.
  template <class Handler>
  explicit Connected(Handler dataAvailable) {
    host::AddHandler(socket.get(), "DataAvailable", dataAvailable);
    EXPECT_TRUE(PassUntil([&] { return SocketIsConnected(socket.get()); }));
  }
  ~Connected() { socketClose(socket.get()); }

  Ref<SocketControl> socket = NewTCPSocket();
  PlainSocket listener = PlainSocket::Listening();
  // The kernel completes the connection on loopback before the loop confirms it.
  bool connecting = (ConnectTo(socket.get(), listener.Port()), true);
  PlainSocket peer = listener.Accept();
};

// A reply written in DataAvailable leaves in that same pass with its SendProgress, and SendComplete follows in the
// next, as after any write.
TEST(TCPLoop, SendsWhatDataAvailableWritesInTheSamePass) {
  Log log;
  Connected ends([&](SocketControl* self) {
    log.push_back("Data " + ReadAll(self));
    Write(self, "pong");
  });
  host::AddHandler(ends.socket.get(), "SendProgress", [&](SocketControl*, int32_t sent, int32_t) -> uint8_t {
    log.push_back("Sent " + std::to_string(sent));
    return false;
  });
  host::AddHandler(ends.socket.get(), "SendComplete", [&](SocketControl*, uint8_t) { log.push_back("Complete"); });
  ends.peer.Send("ping");
  EXPECT_THAT(NextEvents(&log), ElementsAre("Data ping", "Sent 4"));
  EXPECT_THAT(NextEvents(&log), ElementsAre("Complete"));
  EXPECT_EQ(ends.peer.Receive(), "pong");
}

// DoEvents waits on the sockets and serves them as they become ready, still returning only after its time.
TEST(TCPLoop, DoEventsServesTheSocketsWhileItWaits) {
  int received = 0;
  Connected ends([&](SocketControl* self) {
    ReadAll(self);
    // Two of the three pings get an answer, which is why the peer's thread does not wait after its
    // third.
    if (++received < 3) Write(self, "more");
  });
  // The peer's end blocks, and only this thread runs the loop.
  std::thread echo([&] {
    char reply[4];
    for (int i = 0; i < 3; ++i) {
      ends.peer.Send("ping");
      if (i < 2) {
        EXPECT_EQ(recv(ends.peer.get(), reply, sizeof reply, MSG_WAITALL), 4);
      }
    }
  });
  auto start = std::chrono::steady_clock::now();
  // This call is the only thing that runs the loop here, so all three pings must be served within
  // it.
  RuntimeDoEvents(nullptr, 500);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  echo.join();
  EXPECT_EQ(received, 3);
}

TEST(TCPHandlers, MayDoAnythingToTheirSocket) {
  for (const char* event : {"Connected", "DataAvailable", "SendProgress", "SendComplete", "Error"}) {
    for (Mischief mischief : kAllMischief) {
      SCOPED_TRACE(event + " "s + std::to_string(static_cast<int>(mischief)));
      ObjectLeakCheck leaks;
      PlainSocket listener = PlainSocket::Listening();
      auto socket = NewTCPSocket();
      bool done = false;
      host::AddHandler(socket.get(), event, [&](SocketControl* self) -> uint8_t {
        // Only the first event misbehaves. Later ones, such as the Connected of a new connection
        // begun in here, pass through.
        if (std::exchange(done, true)) return false;
        if (mischief == Mischief::kConnect) {
          ConnectTo(self, listener.Port());
        } else if (mischief == Mischief::kListen) {
          SocketPortSetter(self, 0, 0);
          SocketListen(self);
        } else if (mischief == Mischief::kDoEvents) {
          // These passes run inside the handler, so the socket is served again while its own event
          // is still being raised.
          for (int i = 0; i < 5; ++i) Pass();
        } else {
          socketClose(self);
        }
        // Drops the test's last reference while the handler still runs on the object, which must
        // survive until it returns.
        if (mischief == Mischief::kDropLastReference) socket = nullptr;
        return false;
      });
      ConnectTo(socket.get(), listener.Port());
      // Written after ConnectTo, so the bytes are kept until the connection is there, and bring on
      // SendProgress and SendComplete.
      Write(socket.get(), "out");
      PlainSocket peer = listener.Accept();
      peer.Send("in");
      // Error comes only once the peer ends its direction; the other events need no such help.
      if (event == "Error"sv) shutdown(peer.get(), SHUT_WR);
      ASSERT_TRUE(PassUntil([&] { return done; }));
      for (int i = 0; i < 3; ++i) Pass();

      bool startedAnew = mischief == Mischief::kConnect || mischief == Mischief::kListen;
      // One socket is left if the handler started it anew, or if it merely ran passes and the
      // event was not Error. In the other cases there is none.
      EXPECT_EQ(DebuggerSocketCount(), startedAnew || (mischief == Mischief::kDoEvents && event != "Error"sv));
      socketClose(socket.get());
    }
  }
}

TEST(StreamSockets, ABrokenPipeIsAnErrorAndNoSignal) {
  for (bool isSocket : {false, true}) {
    int ends[2];
    // Writing to a pipe or socket whose other end is closed raises SIGPIPE, which by default ends
    // the process. A pipe cannot be written with send and its flags, so both kinds are tried.
    ASSERT_EQ(isSocket ? socketpair(AF_UNIX, SOCK_STREAM, 0, ends) : pipe(ends), 0);
    auto socket = TCPSocketPosix::MakeFromStream(ends[1]);
    // The handler's own attempt is what meets the closed end in a send.
    host::AddHandler(socket.get(), "Error", [](SocketControl* self) { TCPSocketFlush(self); });
    close(ends[0]);
    Write(socket.get(), "unwanted");
    TCPSocketFlush(socket.get());
    EXPECT_EQ(socketLastErrorCode(socket.get()), 102);
    // The socket took over the descriptor: after the error it is closed, and fcntl no longer knows
    // it.
    EXPECT_EQ(fcntl(ends[1], F_GETFD), -1);
  }
}

TEST(StreamSockets, TheStandardStreamsConvert) {
  // The random part may hold any byte, zero bytes included, and must come through unchanged.
  std::string input = "first line\n" + RandomBytes(200'000);
  ProcessResult result = RunProcess({Built("tests/socket_filter")}, input);
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_TRUE(result.output == input);
}

// On Linux several system numbers fall among the library's codes: ECONNABORTED is 103, which would
// read as a failed connection. Such a number is translated where a library code fits, here to 102,
// or else raised by 1000, as ENETDOWN goes from 100 to 1100. Others such as EMFILE stay as they
// are. Streams and datagrams differ in places, so each row has both.
TEST(SocketErrors, NoSystemNumberPassesForALibraryCode) {
  struct {
    int number, stream, datagram;
  } cases[] = {{ECONNABORTED, 102, 102}, {ECONNRESET, 102, 1104},  {ENETDOWN, 1100, 1100},
               {EISCONN, 1106, 1106},    {ENOBUFS, 108, 108},      {ENOENT, 103, ENOENT},
               {EACCES, 107, 107},       {EMFILE, EMFILE, EMFILE}, {EADDRNOTAVAIL, EADDRNOTAVAIL, 107}};
  for (auto [number, stream, datagram] : cases) {
    EXPECT_EQ(StreamErrorCode(number), stream) << number;
    EXPECT_EQ(DatagramErrorCode(number), datagram) << number;
  }
}

}  // namespace
}  // namespace duzevu
