// A real debug build in a process of its own, driven over the link as the development environment would drive it.

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include "debugger/wire.h"
#include "peer.h"
#include "support/files.h"
#include "support/process.h"
#include "text/fields.h"
#include "text/radix.h"

namespace duzevu {
namespace {

class DebugBuild : public testing::Test {
 protected:
  // Runs the program and waits for its first stop.
  void Start(const std::string& scenario) {
    std::vector<std::string> command = {Built("tests/debuggee"), folder / "info", scenario, peer.Address()};
    program = std::async(std::launch::async, [command] { return RunProcess(command); });
    ASSERT_TRUE(peer.Accept());
    ASSERT_EQ(peer.NextOrEnd(), "BREAK ");
    std::ifstream file(folder / "info");
    for (std::string name, value; file >> name >> value;) info[name] = value;
  }

  ProcessResult End() { return program.get(); }

  // Where the program stands, from the variable that each statement sets.
  int Line() {
    std::string reply = peer.Ask("DW " + info["line"]);
    EXPECT_EQ(reply.substr(0, 6), "VAL32 ") << reply;
    return std::stoi(reply.substr(reply.rfind(' ') + 1), nullptr, 16);
  }

  // The function that a crawl of the thread's stack names first.
  std::string FirstFrame(const std::string& thread = "00000000") {
    peer.Send("SC " + thread);
    std::string first = peer.NextOrEnd(), line = first;
    while (line.starts_with("SFR ")) line = peer.NextOrEnd();
    EXPECT_EQ(line, "SC " + thread);
    return first.starts_with("SFR ") ? UTF8Of(TransferDecodeString(nthFieldB(first.c_str(), " ", 3))) : first;
  }

  // Resumes with the command, and says where the program stopped next.
  int Resume(const std::string& command) {
    peer.Send(command);
    EXPECT_EQ(peer.NextOrEnd(), "BREAK ") << command;
    return Line();
  }

  TemporaryFolder folder;
  std::map<std::string, std::string> info;
  std::future<ProcessResult> program;
  DebuggerPeer peer;  // the last, so that the program sees the link go before anything waits for its end
};

TEST_F(DebugBuild, StepsAndStopsAtBreakpoints) {
  Start("steps");
  peer.Send("LTI");
  std::string line = peer.NextOrEnd();
  std::string tie = line.substr(4, line.find(' ', 4) - 4);
  std::string main = peer.NextOrEnd().substr(4);
  EXPECT_EQ(tie, main);

  std::string object = nthFieldB(peer.Ask("DO " + info["object"]).c_str(), " ", 3).CString();
  peer.Send("OWLS " + object);
  EXPECT_EQ(Line(), 0);
  // A request that comes in the same read as the step does not take the step back.
  peer.SendBytes("STEP " + main + "\rDW " + info["line"] + "\r");
  EXPECT_EQ(peer.NextOrEnd(), "VAL32 " + info["line"] + " 00000000");
  EXPECT_EQ(peer.NextOrEnd(), "BREAK ");
  EXPECT_EQ(Line(), 10);
  EXPECT_EQ(Resume("STEPOVER " + main), 11);
  EXPECT_EQ(Resume("step " + main), 10);
  EXPECT_EQ(Resume("STEP " + main), 20);

  // The first frame is the hook's, which returns into the statement's call of it.
  peer.Send("SC 00000000");
  std::string frame = peer.NextOrEnd();
  ASSERT_TRUE(frame.starts_with("SFR ")) << frame;
  EXPECT_THAT(UTF8Of(TransferDecodeString(nthFieldB(frame.c_str(), " ", 3))), HasSubstr("Inner"));
  uintptr_t returnOffset = ReadAddress(nthFieldB(frame.c_str(), " ", 4));
  for (line = peer.NextOrEnd(); line.starts_with("SFR "); line = peer.NextOrEnd()) continue;
  EXPECT_EQ(line, "SC 00000000");
  auto hookCall = static_cast<uint32_t>(ReadAddress(info["inner"].c_str()) + returnOffset - 5);

  EXPECT_EQ(Resume("STEPOUT " + main), 11);
  peer.Send("BPS " + std::string(Digits(hookCall).Bytes()));
  EXPECT_EQ(Resume("RUN"), 20);
  peer.Send("BPC " + std::string(Digits(hookCall).Bytes()));
  peer.Send("RUN");
  EXPECT_EQ(peer.NextOrEnd(), "ODN " + std::string(RadixToString(ReadAddress(object.c_str()), 4).Bytes()));
  EXPECT_EQ(peer.NextOrEnd(), "(end)");
  EXPECT_EQ(End().status, 0);
}

// A step on a thread stops only on it, measured from the frame in which it stopped.
TEST_F(DebugBuild, StepsOnASecondThread) {
  Start("threads");
  peer.Send("LTI");
  std::vector<std::string> records;
  std::string line;
  for (line = peer.NextOrEnd(); line.starts_with("TIE "); line = peer.NextOrEnd()) {
    records.push_back(nthFieldB(line.c_str(), " ", 2).CString());
  }
  std::string main = line.substr(4);
  ASSERT_EQ(records.size(), 2u);
  std::string thread = records[0] == main ? records[1] : records[0];
  EXPECT_THAT(line, testing::StartsWith("LTI "));

  // The crawl of the stopped thread starts at its statement, whichever thread it is, while the other waits its turn.
  EXPECT_EQ(Resume("STEP " + main), 2);
  EXPECT_THAT(FirstFrame(), HasSubstr("MainLoop"));
  EXPECT_THAT(FirstFrame(main), HasSubstr("MainLoop"));
  peer.Send("SB " + info["go"] + " 00000001");
  EXPECT_EQ(Resume("STEP " + thread), 30);
  EXPECT_THAT(FirstFrame(), HasSubstr("ThreadBody"));
  EXPECT_EQ(Resume("STEPOVER " + thread), 31);
  EXPECT_EQ(Resume("STEP " + thread), 40);
  EXPECT_THAT(FirstFrame(thread), HasSubstr("ThreadInner"));
  EXPECT_EQ(Resume("STEPOUT " + thread), 32);
  peer.Send("RUN");
  EXPECT_EQ(peer.NextOrEnd(), "(end)");
  EXPECT_EQ(End().status, 0);
}

TEST_F(DebugBuild, StopsAtExceptionsAndReports) {
  Start("exceptions");
  peer.Send("TRAP 00000001");
  peer.Send("RUN");
  EXPECT_EQ(peer.NextOrEnd(), "TRAP OutOfBoundsException");
  peer.Send("RUN");
  std::string report = peer.NextOrEnd();
  EXPECT_THAT(report, testing::StartsWith("AF "));
  EXPECT_THAT(report, testing::EndsWith(" 00000600:62726F6B656E 00000600:7265616C6C79"));
  EXPECT_EQ(peer.NextOrEnd(), "BREAK ");
  peer.Send("RUN");
  EXPECT_EQ(peer.NextOrEnd(), "(end)");
  ProcessResult result = End();
  EXPECT_EQ(result.status, 0);
  EXPECT_THAT(result.errors, HasSubstr("really"));
}

// The link is heard while an exception is on its way: one that a getter raised while the program stood, or one that
// a statement before the stop raised.
TEST_F(DebugBuild, ServesTheLinkWhileAnExceptionPasses) {
  Start("pending");
  std::string object = nthFieldB(peer.Ask("DO " + info["object"]).c_str(), " ", 3).CString();
  EXPECT_EQ(peer.Ask("DPVI " + object + " Probe.Count.Get 00000000"),
            "VALPVI " + object + " Probe.Count.Get 00000000 00000000");
  EXPECT_EQ(Line(), 0);
  std::string main = nthFieldB(peer.Ask("LTI").c_str(), " ", 2).CString();
  EXPECT_THAT(peer.NextOrEnd(), testing::StartsWith("LTI "));
  EXPECT_EQ(Resume("STEP " + main), 50);
  EXPECT_THAT(FirstFrame(), HasSubstr("RaiseAndGoOn"));
  EXPECT_EQ(Resume("STEP " + main), 51);
  peer.Close();
  ProcessResult result = End();
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.output, "farewell\n");
}

TEST_F(DebugBuild, ReportsTheDeathOfWatchedObjectsAndQuits) {
  Start("objects");
  std::string reply = peer.Ask("DO " + info["object"]);
  ASSERT_THAT(reply, testing::EndsWith(" Probe"));
  std::string object = nthFieldB(reply.c_str(), " ", 3).CString();
  EXPECT_EQ(peer.Ask("DPVI " + object + " Probe.Count.Get 00000002"),
            "VALPVI " + object + " Probe.Count.Get 00000002 00000066");
  EXPECT_EQ(peer.Ask("DOC " + object), "VALOC " + object + " Probe");
  peer.Send("OWLS " + object);
  peer.Send("AWLS " + object);
  peer.Send("RUN");
  uint64_t identity = ReadAddress(object.c_str());
  EXPECT_EQ(peer.NextOrEnd(), "ODN " + std::string(RadixToString(identity, 4).Bytes()));
  EXPECT_EQ(peer.NextOrEnd(), "BREAK ");
  peer.Send("QUIT");
  EXPECT_EQ(peer.NextOrEnd(), "(end)");
  ProcessResult result = End();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, "farewell\n");
}

TEST_F(DebugBuild, BreaksWhileRunningAndEndsWhenThePeerGoes) {
  Start("idle");
  peer.Send("RUN");
  peer.Send("DW " + info["line"]);
  EXPECT_EQ(peer.NextOrEnd(), "VAL32 " + info["line"] + " 00000000");
  peer.Send("BREAK");
  EXPECT_EQ(peer.NextOrEnd(), "BREAK ");
  peer.Send("GAD 00000010 00000004");
  peer.Send("DS");
  peer.Send("SB  00000001");
  peer.Send("PMG 1");
  EXPECT_EQ(peer.NextOrEnd(), "PMD 1 00000000");
  peer.Close();
  ProcessResult result = End();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, "farewell\n");
}

// A program that ends on its own keeps its status, even when the environment goes while the last answers leave.
TEST_F(DebugBuild, KeepsItsStatusWhenThePeerGoesAtTheEnd) {
  Start("status");
  // Answers that the peer does not read hold the program at its end, until the peer goes.
  std::string requests;
  for (int i = 0; i < 200'000; ++i) requests += "DW " + info["line"] + "\r";
  peer.SendBytes(requests + "RUN\r");
  for (int i = 0; i < 6000 && !std::filesystem::exists(folder / "info.ended"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  peer.Close();
  ProcessResult result = End();
  EXPECT_EQ(result.status, 3) << result.errors;
  EXPECT_EQ(result.output, "farewell\n");
}

TEST(DebugBuildAlone, EndsWhenNothingListens) {
  TemporaryFolder folder;
  ProcessResult result = RunProcess({Built("tests/debuggee"), folder / "info", "steps", UniqueLoopbackAddress()});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.errors, HasSubstr("Could not locate the target IDE for debugging."));
  EXPECT_THAT(result.errors, HasSubstr("this application will now exit."));
}

}  // namespace
}  // namespace duzevu
