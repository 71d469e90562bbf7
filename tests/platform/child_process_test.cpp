/*
 * Runs short shell commands as child processes and checks their exit status, their descriptors and
 * their output. An exit code comes back from Wait as it is, and death by a signal as 128 plus the
 * signal's number.
 */
#include "platform/processes/child_process.h"

#include <fcntl.h>
#include <sys/time.h>

#include <csignal>

#include "platform/file_descriptor.h"
#include "support/testing.h"

namespace duzevu {
namespace {

TEST(ChildProcess, UsesTheGivenDescriptorsAndTellsHowItEnded) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  FileDescriptor reading(ends[0]), writing(ends[1]);
  std::string echo[] = {"sh", "-c", "cat; printf %s \"$0\"; exit 3", "a $b"};
  EXPECT_EQ(ChildProcess::Spawn(echo, {.output = writing.get()})->Wait(), 3);
  char output[8] = {};
  // Wait has returned, so the four bytes already lie in the pipe. The test still holds the writing
  // end, so a read of an empty pipe would block here.
  EXPECT_EQ(read(reading.get(), output, sizeof output), 4);
  EXPECT_STREQ(output, "a $b");

  std::string cat[] = {"cat"}, missing[] = {"no such program"};
  // With the writing end open and the pipe empty, cat blocks in its read and cannot end before the
  // signal.
  auto waiting = ChildProcess::Spawn(cat, {.input = reading.get()});
  EXPECT_TRUE(waiting->IsRunning());
  waiting->Signal(SIGTERM);
  EXPECT_EQ(waiting->Wait(), 128 + SIGTERM);
  EXPECT_EQ(ChildProcess::Spawn(missing).Status(), kFileNotFound);
}

TEST(ChildProcess, InheritsOnlyItsStandardStreams) {
  // Opened the way a plug-in or an older library might, without close-on-exec.
  FileDescriptor kept(fcntl(STDERR_FILENO, F_DUPFD, 100));
  ASSERT_TRUE(kept);
  std::string probe[] = {"sh", "-c", "test -e /proc/self/fd/" + std::to_string(kept.get())};
  EXPECT_EQ(ChildProcess::Spawn(probe)->Wait(), 1);
  std::string standard[] = {"sh", "-c", "test -e /proc/self/fd/2"};
  EXPECT_EQ(ChildProcess::Spawn(standard)->Wait(), 0);
}

TEST(ChildProcess, GivesAllItsOutputThoughSignalsInterruptTheReads) {
  // A handler of the program's own, set without SA_RESTART, cuts every wait short.
  struct sigaction handler = {}, previous;
  handler.sa_handler = [](int) {};
  sigaction(SIGALRM, &handler, &previous);
  // A signal comes each millisecond, so a sleep of 20 ms between two digits spans about twenty
  // interruptions.
  itimerval often = {{0, 1000}, {0, 1000}}, never = {};
  setitimer(ITIMER_REAL, &often, nullptr);
  std::string output = RunForOutput({"sh", "-c", "for i in 1 2 3 4 5; do sleep 0.02; printf $i; done"}, true);
  // The timer stops before the old handler returns, since SIGALRM ends a process by default.
  setitimer(ITIMER_REAL, &never, nullptr);
  sigaction(SIGALRM, &previous, nullptr);
  EXPECT_EQ(output, "12345");
}

}  // namespace
}  // namespace duzevu
