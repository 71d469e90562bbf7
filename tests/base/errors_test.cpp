/*
 * Follows a failure on its way out of the program, as a report, as a fatal assertion, and as an
 * appeal to caches when memory runs short. Messages are compared whole, so a change of wording in
 * the reporting code has to be repeated here. The Purger test steers global flags, so its steps
 * depend on their order.
 */
#include <functional>

#include "base/memory.h"
#include "duzevu/memory.h"
#include "support/process.h"
#include "support/testing.h"

namespace duzevu {
namespace {

TEST(Reports, PrintInFullAndReachTheDelegate) {
  ReportCatcher reports;
  std::string message(5000, 'x');
  testing::internal::CaptureStderr();
  DisplayRuntimeErrorAlert(131, 4, "file.cpp", 576, nullptr, message.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Runtime Error\nPlease report what caused this error along with the information below.\n"
            "file.cpp: 576\nFailure Condition: \n" +
                message);
  // The delegate gets condition and message joined by a colon, and a null condition counts as
  // empty text.
  EXPECT_THAT(reports.Take(), ElementsAre(": " + message));
}

// Standard error is non-blocking whenever it is the terminal that standard input made so, and its reader can be slow.
// The text is longer than a pipe holds, so that some of it always finds the pipe full.
TEST(Reports, ReachAFullNonBlockingStandardErrorWhole) {
  const std::string message(300'000, 'x');
  struct {
    std::function<void()> say;
    std::string expected;
  } cases[] = {
      {[&] { DisplayRuntimeErrorAlert(131, 4, "here", 7, "kept", message.c_str()); },
       "Runtime Error\nPlease report what caused this error along with the information below.\nhere: 7\n"
       "Failure Condition: kept\n" +
           message},
      {[&] {
         Fatal(message.c_str(), {"there", 9});
       },
       "there:9: failed assertion `" + message + "'\n"},
  };
  for (const auto& [say, expected] : cases) {
    std::string received = ErrorsThroughAFullPipe([&] {
      InstallAssertDelegate(nullptr);
      say();
    });
    // A plain comparison keeps a failure from printing 300,000 characters; the two sizes show how
    // much got through.
    EXPECT_TRUE(received == expected) << received.size() << " of " << expected.size() << " bytes";
  }
}

TEST(FatalAssertions, NameTheSourceFromTheProjectRoot) {
  EXPECT_DEATH(RuntimeDestroyClass(nullptr), "^src/core/objects/classes.cpp:[0-9]+: failed assertion `it'\n");
}

TEST(Purger, AsksTheLeastRecentlyUsedFirstAndThenGivesUpTheReserve) {
  // Static because a member function of a local class cannot use the automatic variables around
  // it.
  static std::string asked;
  struct Cache : purgableObject {
    Cache(char name, bool frees) : name(name), frees(frees) { LinkObject(); }
    bool purge() override { return asked += name, std::exchange(frees, false); }
    char name;
    bool frees;
  } a('a', true), b('b', false), c('c', false);
  b.MarkUsed();
  a.MarkUsed();

  // Linked as a, b, c and then marked b, a, the caches stand in the order c, b, a. The first two
  // free nothing, a frees once, and the call returns 1. Later calls find nothing to free, and the
  // last stand is lost only once gInKnownMemoryAllocator is false.
  EXPECT_EQ(gGrowStickRD(100), 1);
  EXPECT_EQ(asked, "cba");
  gInKnownMemoryAllocator = true;
  EXPECT_EQ(gGrowStickRD(100), 0);
  EXPECT_FALSE(gLostLastStand);
  gInKnownMemoryAllocator = false;
  EXPECT_EQ(gGrowStickRD(100), 0);
  EXPECT_TRUE(gLostLastStand);
}

}  // namespace
}  // namespace duzevu
