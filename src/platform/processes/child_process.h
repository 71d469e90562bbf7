// Running other programs. No shell is involved, so an argument needs no quoting.

#pragma once

#include <sys/types.h>

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/status.h"

namespace duzevu {

struct ChildOptions {
  static constexpr int kNullDevice = -1;
  // The stream that this process has, or none where it has none of its own.
  static constexpr int kInherited = -2;

  // The descriptors that become the child's standard streams. They stay the caller's.
  int input = kNullDevice;
  int output = kNullDevice;
  int errors = kNullDevice;
  bool ownSession = false;  // so that it outlives our terminal
};

// A child whose object is gone runs on, and ReapAbandonedChildren collects it.
class ChildProcess {
 public:
  // The first argument is the program, which is looked for in PATH unless it holds a "/".
  static FileResult<ChildProcess> Spawn(std::span<const std::string> arguments, const ChildOptions& options = {});

  ChildProcess(ChildProcess&& other) noexcept : id_(std::exchange(other.id_, 0)), status_(other.status_) {}
  ChildProcess& operator=(ChildProcess other) noexcept;
  ~ChildProcess();

  bool IsRunning();
  // Stops the whole process until the child has ended. The result is its exit status, or 128 and the number of the
  // signal that ended it, or -1 when somebody else has collected it.
  int Wait();
  // Does nothing once the child has been seen to end.
  void Signal(int signal);

 private:
  explicit ChildProcess(pid_t id) : id_(id) {}
  void Collect(int flags);

  pid_t id_;  // 0 once collected
  int status_ = -1;
};

// Never waits, and costs nothing while there are none.
void ReapAbandonedChildren();

// Runs the program to its end and gives what it wrote on either stream, when asked to, or else sends that to the null
// device; empty when it cannot start. Its exit status is not told.
std::string RunForOutput(const std::vector<std::string>& arguments, bool collectOutput,
                         int input = ChildOptions::kNullDevice);

}  // namespace duzevu
