/*
 * Times whole program runs, thread switches, an idle background task and console input, mostly
 * against bare system calls. RunProgram starts programs that stand beside this executable, while
 * the other cases run inside this process. Set-up such as building input or creating threads comes
 * before the first timed iteration.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <ucontext.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "bench.h"
#include "core/definitions/registry.h"
#include "duzevu/console.h"
#include "duzevu/loop.h"
#include "host/program.h"
#include "platform/file_descriptor.h"
#include "platform/processes/process.h"
#include "threads/locks.h"
#include "threads/scheduler.h"

namespace duzevu::bench {
namespace {

// Just the last part of the path changes, so the programs must be in the same folder as this
// executable.
std::string ProgramPath(const char* name) { return std::filesystem::path(ExecutablePath()).replace_filename(name); }

// Once, the peak resident memory of a whole run.
Body RunProgramAndReportMemory(const char* name) {
  return [name](State& state) {
    static bool reported = false;
    // The library may call a body several times while it looks for an iteration count. The
    // exchange lets the first call alone measure memory, before RunProgram's timed loop begins.
    if (!std::exchange(reported, true)) {
      std::string command = ProgramPath("peak_resident") + " " + ProgramPath(name);
      // Stays -1, and is printed so, if the command cannot start or prints no number.
      long kilobytes = -1;
      if (FILE* output = popen(command.c_str(), "r")) {
        if (std::fscanf(output, "%ld", &kilobytes) != 1) kilobytes = -1;
        pclose(output);
      }
      std::printf("program    a whole run keeps %ld KB resident (target 8192)\n", kilobytes);
    }
    RunProgram(name)(state);
  };
}

const Case kWholeRun("program", "a whole run that prints one line", 1.5, RunProgramAndReportMemory("one_line"),
                     RunProgram("empty"));

// The threads have one slot each while the main thread waits, so every yield is a switch. One iteration is one switch.
Body SwitchAmong(int count) {
  return [count](State& state) {
    auto finished = NewInstance<SemaphoreObject>(SemaphoreClass());
    // Takes the semaphore, so that the second Semaphore_Signal below holds the main thread until a
    // worker releases it.
    Semaphore_Signal(finished.get());
    bool timing = true;
    std::vector<host::Owned<ThreadObject>> threads;
    for (int i = 0; i < count; ++i) {
      threads.push_back(host::NewThread([&, i] {
        // Each thread suspends itself first, so switching begins after all of them have been
        // created and resumed.
        ThreadSuspend(threads[i].get());
        while (timing && state.KeepRunning()) YieldToNextThread();
        // The threads share one state. The first to see it finish clears timing, which keeps the
        // others from calling KeepRunning again and makes for a single release.
        if (std::exchange(timing, false)) semaphore_release(finished.get());
      }));
      threadRun(threads.back().get());
      ThreadSetPriority(threads.back().get(), 0, 1);
    }
    for (const auto& thread : threads) ThreadResume(thread.get());
    // The threads refer to locals of this function, so after this wait the loop below yields until
    // they have all ended.
    Semaphore_Signal(finished.get());
    while (HasMultipleThreads()) YieldToNextThread();
  };
}

void SwapContexts(State& state) {
  // Static, because makecontext takes a plain function and the lambda can therefore capture
  // nothing.
  static ucontext_t contexts[2];
  std::vector<char> stack(64 * 1024);
  getcontext(&contexts[1]);
  contexts[1].uc_stack = {stack.data(), 0, stack.size()};
  auto bounce = [] {
    // The loop never returns, so the context needs no successor.
    for (;;) swapcontext(&contexts[1], &contexts[0]);
  };
  // Going there and back is two switches, hence a batch of two.
  makecontext(&contexts[1], bounce, 0);
  while (state.KeepRunningBatch(2)) swapcontext(&contexts[0], &contexts[1]);
}

const Case kSwitch("program", "a thread switch", 0.25, SwitchAmong(2), SwapContexts);
// Both sides are our own threads, so the ratio shows how the cost of a switch grows with their
// number.
const Case kCrowd("program", "a switch among 1,000 threads, against two", 5.0, SwitchAmong(1000), SwitchAmong(2));

const Case kLoopCheck("program", "RuntimeBackgroundTask with nothing due", 1.0, Repeat([] { RuntimeBackgroundTask(); }),
                      Repeat([] {
                        timespec now;
                        DoNotOptimize(clock_gettime(CLOCK_MONOTONIC, &now));
                      }));

constexpr int kLines = 1'000'000;

// Standard input is a pipe into which another process writes exactly the lines that are read.
void FeedLines(State& state, void (*readLine)()) {
  std::string lines;
  for (int i = 0; i < kLines; ++i) lines += "line number " + std::to_string(i) + " of the input\n";
  int ends[2];
  Require(pipe(ends) == 0, "pipe");
  FileDescriptor original(dup(STDIN_FILENO)), reader(ends[0]), writer(ends[1]);
  dup2(reader.get(), STDIN_FILENO);
  pid_t child = fork();
  if (child == 0) {
    // With three iterations the child writes the text three times, which is exactly what the loop
    // below reads. Input left over could stay in a buffer and reach the next run.
    for (auto left = state.max_iterations; left > 0; --left) DoNotOptimize(write(ends[1], lines.data(), lines.size()));
    // Unlike exit, _exit does not flush the output buffers or run the exit handlers copied from
    // the parent.
    _exit(0);
  }
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) readLine();
  }
  waitpid(child, nullptr, 0);
  dup2(original.get(), STDIN_FILENO);
}

void InputLines(State& state) {
  FeedLines(state, [] { RuntimeUnlockString(RuntimeConsoleInput()); });
}

void GetLines(State& state) {
  // Static, so that getline reuses one buffer and the lambda, having no captures, converts to a
  // function pointer.
  static char* line = nullptr;
  static size_t capacity = 0;
  FeedLines(state, [] { DoNotOptimize(getline(&line, &capacity, stdin)); });
}

const Case kInput("program", "a million lines from a pipe", 2.0, InputLines, GetLines);

}  // namespace

Body RunProgram(const char* name) {
  return [name](State& state) {
    std::string path = ProgramPath(name);
    char* arguments[] = {path.data(), nullptr};
    posix_spawn_file_actions_t streams;
    posix_spawn_file_actions_init(&streams);
    posix_spawn_file_actions_addopen(&streams, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
      pid_t child;
      int status;
      Require(posix_spawn(&child, path.c_str(), &streams, nullptr, arguments, environ) == 0, "the program starts");
      // The status is 0 just when the program exits normally with code 0, so a crash or a failed
      // start stops the benchmark.
      Require(waitpid(child, &status, 0) == child && status == 0, "the program succeeds");
    }
    posix_spawn_file_actions_destroy(&streams);
  };
}

}  // namespace duzevu::bench
