#include "support/process.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>

#include "base/errors.h"
#include "platform/file_descriptor.h"
#include "support/files.h"

namespace duzevu {

ProcessResult RunProcess(const std::vector<std::string>& command, std::string_view input) {
  TemporaryFolder folder;
  WriteWholeFile(folder / "input", input);
  posix_spawn_file_actions_t streams;
  posix_spawn_file_actions_init(&streams);
  posix_spawn_file_actions_addopen(&streams, STDIN_FILENO, (folder / "input").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&streams, STDOUT_FILENO, (folder / "output").c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&streams, STDERR_FILENO, (folder / "errors").c_str(), O_WRONLY | O_CREAT, 0600);

  std::vector<char*> arguments;
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  pid_t child;
  int error = posix_spawnp(&child, arguments[0], &streams, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&streams);
  if (error) return {127, "", "cannot run " + command[0]};

  int status = 0;
  RetryInterrupted([&] { return waitpid(child, &status, 0); });
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadWholeFile(folder / "output"),
          ReadWholeFile(folder / "errors")};
}

std::string ErrorsThroughAFullPipe(const std::function<void()>& body) {
  int ends[2];
  Require(pipe2(ends, O_CLOEXEC) == 0, "pipe");
  FileDescriptor reader(ends[0]), writer(ends[1]);
  fcntl(writer.get(), F_SETFL, O_NONBLOCK);
  size_t filler = 0;
  for (std::string block(4096, '-'); write(writer.get(), block.data(), block.size()) > 0;) filler += block.size();
  // A block finds no room before the last of it is gone, and a short text would fit there.
  while (write(writer.get(), "-", 1) > 0) ++filler;
  pid_t child = fork();
  if (child == 0) {
    dup2(writer.get(), STDERR_FILENO);
    body();
    _exit(0);
  }
  writer = {};
  // The pipe stays full until the child has ended or waits for room: read at once, it would leave room for a short text
  // before the child came to write it. Where the system does not show what the child waits in, it is read at once.
  bool ended = false;
  for (std::string calls = "/proc/" + std::to_string(child) + "/syscall";; sched_yield()) {
    if ((ended = RetryInterrupted([&] { return waitpid(child, nullptr, WNOHANG); }) == child)) break;
    std::string call;  // "running", or the number of the call and its arguments
    if (!(std::ifstream(calls) >> call)) break;
    if (call == std::to_string(SYS_poll) || call == std::to_string(SYS_ppoll)) break;
  }
  std::string received;
  char block[4096];
  for (ssize_t count; (count = RetryInterrupted([&] { return read(reader.get(), block, sizeof block); })) > 0;) {
    received.append(block, count);
  }
  if (!ended) RetryInterrupted([&] { return waitpid(child, nullptr, 0); });
  return received.substr(std::min(filler, received.size()));
}

}  // namespace duzevu
