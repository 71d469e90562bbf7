/*
 * Tests a debugger connection against a peer that lives in the same process, so neither end moves
 * unless the test runs the network loop. The fixture opens the link before each test body. Two
 * listeners then write what they hear into one shared log, which keeps the order across both, and
 * tests drain it with Take. Traffic the other way is read from the peer, which runs the same loop
 * while it waits.
 */
#include "debugger/connection.h"

#include "net/socket_core.h"
#include "peer.h"

namespace duzevu {
namespace {

using Log = std::vector<std::string>;

struct Listener final : DebuggerConnectionDelegate {
  Listener(std::string name, Log* log) : name(std::move(name)), log(log) {}
  void DebuggerConnectionMessage(const string& type, const string& payload) override {
    log->push_back(name + " " + std::string(type.Bytes()) + "|" + std::string(payload.Bytes()));
  }
  void DebuggerConnectionOpened() override { log->push_back(name + " opened"); }
  void DebuggerConnectionClosed() override { log->push_back(name + " closed"); }

  std::string name;
  Log* log;
};

void Pump() { NetIdle(true); }

// A connection with two listeners, open to a peer.
class DebuggerLink : public testing::Test {
 protected:
  DebuggerLink() {
    connection->AddDelegate(&first);
    connection->AddDelegate(&second);
    connection->Connect();
    EXPECT_TRUE(peer.Accept());
    EXPECT_THAT(Take(2), ElementsAre("second opened", "first opened"));
  }

  // Runs the network until that many notifications have come, and at least a few times.
  Log Take(size_t count) {
    // The ten turns run even when the count is already met, so a surplus notification lands in the
    // log and fails the exact match.
    for (int i = 0; i < 60'000 && (log.size() < count || i < 10); ++i) {
      connection->WaitForWork(1);
      Pump();
    }
    return std::exchange(log, {});
  }

  // Initialized before the constructor body connects, so it holds the delegate that must be back
  // once the link ends.
  AssertDelegate* outerDelegate = GetCurrentAssertDelegate();
  DebuggerPeer peer{Pump};
  std::shared_ptr<DebuggerConnection> connection = DebuggerConnection::New(peer.Address().c_str());
  Log log;
  Listener first{"first", &log};
  Listener second{"second", &log};
};

TEST_F(DebuggerLink, SplitsLinesAtCarriageReturns) {
  connection->RemoveDelegate(&second);
  // An empty line still counts as a message, and a leading space gives an empty type. STEP has no
  // carriage return yet, so it must stay unreported until the rest arrives.
  peer.SendBytes("DW\r\r X\rBPS 00000010 x\rSTEP");
  EXPECT_THAT(Take(4), ElementsAre("first DW|", "first |", "first |X", "first BPS|00000010 x"));
  peer.SendBytes(" 1\r");
  EXPECT_THAT(Take(1), ElementsAre("first STEP|1"));
}

// A line that could not be one text is no command: it is let go, whether it comes whole or in pieces.
TEST_F(DebuggerLink, LetsGoOfLinesLongerThanItReads) {
  // With a limit of 16, "DW 0123456789ABC" just fits and the same line with a D added, 17 bytes,
  // is dropped.
  connection = DebuggerConnection::New(peer.Address().c_str(), 16);
  connection->AddDelegate(&first);
  connection->Connect();
  ASSERT_TRUE(peer.Accept());
  EXPECT_THAT(Take(1), ElementsAre("first opened"));
  peer.SendBytes("DW 0123456789ABC\rDW 0123456789ABCD\rPMG 1\rSB 0123456789");
  EXPECT_THAT(Take(2), ElementsAre("first DW|0123456789ABC", "first PMG|1"));
  // The unfinished line already has 13 bytes; the pieces bring it to 15, 19 and 23, crossing the
  // limit midway. Take(0) runs the loop between them so that they arrive separately.
  for (const char* piece : {"AB", "CDEF", "0123"}) {
    peer.SendBytes(piece);
    Take(0);
  }
  peer.SendBytes("\rRUN\r");
  EXPECT_THAT(Take(1), ElementsAre("first RUN|"));
}

TEST_F(DebuggerLink, TellsEveryListenerTheNewestFirst) {
  // A second registration is kept, so this listener hears the message twice, on either side of the
  // other.
  connection->AddDelegate(&first);
  peer.Send("RUN");
  EXPECT_THAT(Take(3), ElementsAre("first RUN|", "second RUN|", "first RUN|"));
}

TEST_F(DebuggerLink, SendsLinesInUTF8) {
  // An empty payload still sends the separating space; leaving the payload out sends none.
  connection->SendMessage("BREAK", "");
  connection->SendMessage("RUN");
  connection->SendMessage("TRAP", Text("Caf\xC3\xA9", kEncodingMacRoman));
  EXPECT_EQ(peer.NextOrEnd(), "BREAK ");
  EXPECT_EQ(peer.NextOrEnd(), "RUN");
  EXPECT_EQ(peer.NextOrEnd(), "TRAP Caf\xC3\xA9");
}

// Outside a debug build the report does not stop the program, so only the message shows.
TEST_F(DebuggerLink, HearsRuntimeErrorReportsWhileOpen) {
  EXPECT_EQ(GetCurrentAssertDelegate(), connection.get());
  EXPECT_EQ(DisplayRuntimeErrorAlert(0, 0, "x", 12, nullptr, "m"), 1);
  // Text travels as hex bytes after a colon, 78 for "x" and 6D for "m", with nothing there for the
  // null pointer. The number 12 becomes 0000000C.
  EXPECT_EQ(peer.NextOrEnd(), "AF 00000600:78 0000000C 00000600: 00000600:6D");
  connection->Close();
  EXPECT_EQ(GetCurrentAssertDelegate(), outerDelegate);
}

TEST_F(DebuggerLink, GivesReportsBackWhenDestroyed) {
  // Close is not called first, so destruction alone has to restore the outer delegate.
  connection.reset();
  EXPECT_EQ(GetCurrentAssertDelegate(), outerDelegate);
}

TEST_F(DebuggerLink, TellsListenersWhenThePeerGoes) {
  // Sent just before the close, this line must still reach both listeners ahead of the closed
  // notifications.
  peer.Send("RUN");
  peer.Close();
  EXPECT_THAT(Take(4), ElementsAre("second RUN|", "first RUN|", "second closed", "first closed"));
  EXPECT_EQ(GetCurrentAssertDelegate(), outerDelegate);
}

}  // namespace
}  // namespace duzevu
