#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/sanitizers.h"
#include "platform/file_descriptor.h"
#include "support/files.h"
#include "support/process.h"
#include "support/testing.h"

namespace duzevu {
namespace {

const std::string kScenarios = Built("tests/scenarios");

std::string ReportOf(const std::string& message, int number, const std::string& className) {
  return "Exception Message: " + message + "\nException Error Number: " + std::to_string(number) +
         "\nAn exception of class " + className + " was not handled.  The application must shut down.";
}

TEST(Program, EndsWithTheRightStatusAndWords) {
  const std::string farewells = "newest\nlate\noldest\n", report = ReportOf("café", -1, "RuntimeException");
  const struct {
    const char* scenario;
    ProcessResult expected;
  } cases[] = {
      {"return", {5, "early\n" + farewells, ""}},
      {"return-bare", {5, "early\n" + farewells, ""}},
      {"quit", {3, "early\nkilled\n" + farewells, ""}},
      {"quit-on-thread", {4, "killed\ntask\n", ""}},
      {"raise", {1, "", report}},
      {"raise-in-mac-tamil", {1, "", ReportOf("ab\xC1", 2, "RuntimeException")}},
      {"raise-nil", {1, "", ReportOf("", 0, "")}},
      {"notice", {1, "RuntimeException\n", report}},
      {"notice-raises", {1, "RuntimeException\n", ReportOf("", 0, "NilObjectException")}},
      {"notice-quits", {7, "RuntimeException\nreturned\n", ""}},
      {"foreground-service", {6, "False\n", ""}},
      {"raise-on-thread", {1, "", ReportOf("on a thread", 8, "RuntimeException")}},
      {"recurse-on-thread", {1, "", ReportOf("", 0, "StackOverflowException")}},
  };
  for (const auto& [scenario, expected] : cases) {
    ProcessResult result = RunProcess({kScenarios, scenario});
    EXPECT_EQ(result.status, expected.status) << scenario;
    EXPECT_EQ(result.output, expected.output) << scenario;
    EXPECT_EQ(result.errors, expected.errors) << scenario;
  }
}

TEST(Program, RunsItsBackgroundTasksWhereNoThreadCanStart) {
  if (kAddressSanitized) GTEST_SKIP() << "the sanitizer cannot start a thread without room for one either";
  ProcessResult result = RunProcess({kScenarios, "loop-without-room-for-a-thread"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.errors, "");
}

TEST(Program, ReportsAMissingApplicationAndReturns) {
  ProcessResult result = RunProcess({kScenarios, "no-application"});
  EXPECT_EQ(result.output, "returned\n");
  EXPECT_THAT(result.errors, testing::EndsWith("before making the console application object."));
}

TEST(Program, ReportsADeadlockOnceWithOneThreadOrTwo) {
  for (ProcessResult result : {RunProcess({kScenarios, "deadlock"}), RunProcess({kScenarios, "deadlock", "two"})}) {
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors, HasSubstr("Failure Condition: false\nInfinite loop detected in the thread scheduler."));
    EXPECT_EQ(result.errors.rfind("Runtime Error"), 0);
  }
}

TEST(Program, GetsItsArgumentsAndAnEmptyOneMore) {
  EXPECT_EQ(RunProcess({kScenarios, "arguments", "a b", "é"}).output, "[arguments]\n[a b]\n[é]\n[]\n");
}

TEST(Program, ServiceStartedThroughPathBecomesADaemon) {
  TemporaryFolder folder;
  // The daemon writes into a pipe, so that reading it waits for the daemon. A file of the same name lies in wait.
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  WriteWholeFile(folder / "scenarios", "#!/bin/sh\necho impostor > \"$2\"\n");
  chmod((folder / "scenarios").c_str(), 0700);
  ProcessResult result = RunProcess(
      {"env", "-C", folder.Path(), "PATH=" + Built("tests").string(), "scenarios", "service", folder / "pipe"});
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(ReadWholeFile(folder / "pipe"), "/ /dev/null");
}

// Run by the dynamic loader, with an option of its own, a service becomes a daemon all the same.
TEST(Program, ServiceStartedThroughTheLoaderBecomesADaemon) {
  TemporaryFolder folder;
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  ProcessResult result =
      RunProcess({"/lib64/ld-linux-x86-64.so.2", "--argv0", "service", kScenarios, "service", folder / "pipe"});
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(ReadWholeFile(folder / "pipe"), "/ /dev/null");
}

TEST(Program, TakesItsVersionFromTheBundle) {
  TemporaryFolder folder;
  std::filesystem::path program = folder / "odd \\ name" / "tool";
  std::filesystem::create_directory(program.parent_path());
  std::filesystem::copy_file(kScenarios, program);
  EXPECT_EQ(RunProcess({program, "version"}).output, "0 0 0 0 0 -1 []\n[]\n[]\n");

  auto keys = [](const std::string& version) {
    return "<plist><dict><key>CFBundleVersion</key><string>" + version +
           "</string><key>CFBundleShortVersionString</key><integer>1</integer>"
           "<key>CFBundleGetInfoString</key><string>© us</string></dict></plist>";
  };
  WriteWholeFile(folder / "Info.plist", keys("2.1.7"));
  EXPECT_EQ(RunProcess({program, "version"}).output, "2 1 7 3 0 -1 []\n[© us]\n[]\n");
  WriteWholeFile(program.parent_path() / "Info.plist", keys("10..4b2.5.6"));
  EXPECT_THAT(RunProcess({program, "version"}).output, testing::StartsWith("10 0 4 2 5 -1 "));
}

// A program run from a memory file, as a launcher may run it, has no path to its executable, and still runs, with
// nothing beside it.
TEST(Program, RunsFromAnExecutableWithoutAPath) {
  FileDescriptor image(memfd_create("scenarios", 0));
  std::string bytes = ReadWholeFile(kScenarios);
  ASSERT_EQ(write(image.get(), bytes.data(), bytes.size()), std::ssize(bytes));
  std::string program = "/proc/self/fd/" + std::to_string(image.get());
  EXPECT_EQ(RunProcess({program, "return"}).status, 5);
  EXPECT_EQ(RunProcess({program, "version"}).output, "0 0 0 0 0 -1 []\n[]\n[]\n");

  // A service becomes a daemon by starting the same image again.
  TemporaryFolder folder;
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  ASSERT_EQ(RunProcess({program, "service", folder / "pipe"}).status, 0);
  EXPECT_EQ(ReadWholeFile(folder / "pipe"), "/ /dev/null");
}

// A program started without some of its standard streams opens files in their places, and they must not receive
// what it prints, nor give what it reads.
TEST(Program, NeverPrintsIntoItsFilesWithoutItsStandardStreams) {
  for (const char* closed : {"<&-", ">&-", "2>&-", "<&- >&- 2>&-"}) {
    TemporaryFolder folder;
    std::string script = "exec \"$0\" print-beside-file \"$1\" " + std::string(closed);
    ProcessResult result = RunProcess({"sh", "-c", script, kScenarios, (folder / "file").string()}, "typed");
    EXPECT_EQ(result.status, 0) << closed;
    EXPECT_EQ(ReadWholeFile(folder / "file"), "written") << closed;
  }
}

// The same holds once the program has closed one of them through the library: as a socket, or as a stream over its
// number.
TEST(Program, NeverPrintsIntoItsFilesAfterClosingAStandardStream) {
  for (const char* closing : {"socket 0", "socket 1", "socket 2", "handle 0", "handle 1", "handle 2"}) {
    TemporaryFolder folder;
    ProcessResult result = RunProcess({kScenarios, "print-beside-file", (folder / "file").string(), closing}, "typed");
    EXPECT_EQ(result.status, 0) << closing;
    EXPECT_EQ(ReadWholeFile(folder / "file"), "written") << closing;
  }
}

// As the C library's streams are written out at exit, however the process comes to it.
TEST(Program, WritesOutWhatItsOpenFilesHoldHoweverItEnds) {
  struct {
    const char* end;
    int status;
  } cases[] = {{"return", 0}, {"quit", 4}, {"raise", 1}, {"raise-on-thread", 1}};
  for (auto [end, status] : cases) {
    TemporaryFolder folder;
    ProcessResult result = RunProcess({kScenarios, "write-and-end", folder / "file", end});
    EXPECT_EQ(result.status, status) << end;
    EXPECT_EQ(ReadWholeFile(folder / "file"), "written") << end;
  }

  // Its own image gives way to a new one of the same program.
  TemporaryFolder folder;
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(RunProcess({kScenarios, "write-and-end", folder / "file", "daemonize", folder / "pipe"}).status, 0);
  EXPECT_EQ(ReadWholeFile(folder / "pipe"), "daemon");
  EXPECT_EQ(ReadWholeFile(folder / "file"), "written");
}

TEST(Program, TheTourRunsToItsEnd) {
  ProcessResult result = RunProcess({Built("examples/tour")});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_THAT(result.output, HasSubstr("ping pong ping pong ping pong\n"));
}

// TMPDIR names a file, where no user, not even the super-user, can make one.
TEST(Program, TheTourRunsToItsEndWithoutATemporaryFolder) {
  TemporaryFolder folder;
  WriteWholeFile(folder / "file", "");
  ProcessResult result = RunProcess({"env", "TMPDIR=" + (folder / "file").string(), Built("examples/tour")});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_THAT(result.output, HasSubstr("Apple events\n"));
}

}  // namespace
}  // namespace duzevu
