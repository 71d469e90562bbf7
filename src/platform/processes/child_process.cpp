/*
 * Starts programs with posix_spawnp and collects their exit statuses with waitpid. SpawnSettings
 * turns the options into what one spawn call needs. A ChildProcess holds the process id until
 * Collect sees the child's end; if the object goes first, the id moves to a list shared by the
 * whole process, which the next Spawn goes through. RunForOutput reads the child's pipe to its end
 * before it waits, since a child blocked on a full pipe would never exit.
 */
#include "platform/processes/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <vector>

#include "base/immortal.h"
#include "platform/file_descriptor.h"

namespace duzevu {
namespace {

constexpr int kEndedBySignal = 128;

constinit Immortal<std::vector<pid_t>> sAbandoned;

struct SpawnSettings {
  explicit SpawnSettings(const ChildOptions& options) {
    posix_spawn_file_actions_init(&streams);
    Connect(options.input, STDIN_FILENO);
    Connect(options.output, STDOUT_FILENO);
    Connect(options.errors, STDERR_FILENO);
    // Whatever else we hold open is none of the child's business, even a descriptor that somebody opened without
    // close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&streams, STDERR_FILENO + 1);

    // Signals that we block or ignore are our own business.
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    // The empty mask has been copied into the attributes by now, so the set can be used again. An
    // ignored signal, unlike a handled one, would stay ignored in the new program.
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    int session = options.ownSession ? POSIX_SPAWN_SETSID : 0;
    // The mask and the defaults stored above count only with their flags set.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | session);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&streams);
  }

  void Connect(int descriptor, int stream) {
    if (descriptor == ChildOptions::kInherited) return;
    if (descriptor == ChildOptions::kNullDevice) {
      posix_spawn_file_actions_addopen(&streams, stream, "/dev/null", O_RDWR, 0);
    } else {
      // The copy does not inherit close-on-exec, so a pipe end opened with that flag still reaches
      // the child.
      posix_spawn_file_actions_adddup2(&streams, descriptor, stream);
    }
  }

  posix_spawn_file_actions_t streams;
  posix_spawnattr_t attributes;
};

}  // namespace

FileResult<ChildProcess> ChildProcess::Spawn(std::span<const std::string> arguments, const ChildOptions& options) {
  ReapAbandonedChildren();
  if (arguments.empty()) return kBadFileParameter;
  std::vector<char*> words;
  for (const std::string& argument : arguments) {
    // The child gets C strings, so a null byte would silently cut the argument short.
    if (argument.find('\0') != std::string::npos) return kBadFileParameter;
    words.push_back(const_cast<char*>(argument.c_str()));
  }
  words.push_back(nullptr);

  SpawnSettings settings(options);
  pid_t id;
  int error = posix_spawnp(&id, words[0], &settings.streams, &settings.attributes, words.data(), environ);
  if (error != 0) return StatusOfErrno(error);
  return ChildProcess(id);
}

ChildProcess& ChildProcess::operator=(ChildProcess other) noexcept {
  // The old child leaves with the parameter, whose destructor puts it on the abandoned list if it
  // still runs.
  std::swap(id_, other.id_);
  status_ = other.status_;
  return *this;
}

ChildProcess::~ChildProcess() {
  if (IsRunning()) sAbandoned->push_back(id_);
}

bool ChildProcess::IsRunning() {
  Collect(WNOHANG);
  return id_ != 0;
}

int ChildProcess::Wait() {
  Collect(0);
  return status_;
}

void ChildProcess::Signal(int signal) {
  if (id_ != 0) kill(id_, signal);
}

void ChildProcess::Collect(int flags) {
  if (id_ == 0) return;
  int outcome = 0;
  pid_t ended = RetryInterrupted([&] { return waitpid(id_, &outcome, flags); });
  if (ended == 0) return;
  // Exit code 3 gives 3, and an end by signal 9 gives 137. When waitpid fails, the status stays as
  // it was.
  if (ended > 0) status_ = WIFEXITED(outcome) ? WEXITSTATUS(outcome) : kEndedBySignal + WTERMSIG(outcome);
  // The system may give the id to a new process from now on, which Signal must not reach.
  id_ = 0;
}

void ReapAbandonedChildren() {
  // An error also takes the id off the list, as when the child was collected elsewhere.
  std::erase_if(*sAbandoned, [](pid_t id) { return waitpid(id, nullptr, WNOHANG) != 0; });
}

std::string RunForOutput(const std::vector<std::string>& arguments, bool collectOutput, int input) {
  if (!collectOutput) {
    // Into a pipe that nobody reads, its first write would end it.
    if (auto child = ChildProcess::Spawn(arguments, {.input = input})) child->Wait();
    return {};
  }
  std::array<int, 2> ends;
  if (pipe2(ends.data(), O_CLOEXEC) != 0) return {};
  FileDescriptor reading(ends[0]), writing(ends[1]);
  auto child = ChildProcess::Spawn(arguments, {.input = input, .output = writing.get(), .errors = writing.get()});
  // While our own writing end is open, the read below would never see the end of the pipe.
  writing = {};
  std::string output;
  if (!child) return output;
  // Straight into the output, as much as a pipe holds at a time: a thread's stack has no room for such a buffer.
  constexpr size_t kChunk = 64 * 1024;
  for (ssize_t count = 1; count > 0;) {
    size_t done = output.size();
    output.resize(done + kChunk);
    count = RetryInterrupted([&] { return read(reading.get(), &output[done], kChunk); });
    output.resize(done + std::max<ssize_t>(count, 0));
  }
  reading = {};  // a command that goes on writing after a failed read gets a broken pipe
  child->Wait();
  return output;
}

}  // namespace duzevu
